/*
 * Signs and scrambles lyrics server packets. CKzAccountTable is a process-wide, mutex-guarded
 * store of account keys and packet settings. CKzPacketWrapper reads it to turn an outgoing packet
 * into a header (version, scramble byte, account and MD5 digest) followed by the XOR-scrambled
 * body, and Unwrapp reverses that on receipt, checking the digest against the key of the account
 * named in the header.
 */
#include "lyricsserver/kz_packet.h"

#include <nettle/md5.h>

#include <cstring>

#include "runtime/log.h"

namespace cz {
namespace {

// The key is hashed after the text, so both ends must hash in this order.
void Md5WithKey(std::string_view text, std::string_view key, uint8_t (&digest)[MD5_DIGEST_SIZE]) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  md5_update(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
}

// XOR with one byte is its own inverse, so the same call scrambles and unscrambles.
void Scramble(char* p, size_t n, uint8_t with) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<char>(static_cast<uint8_t>(p[i]) ^ with);
}

}  // namespace

// The mean byte value, rounded down: for "AB" (65 and 66) the sum 131 divided by 2 gives 65. An
// empty text gives 0.
uint8_t KzScrambleByte(std::string_view text) {
  if (text.empty()) return 0;
  uint64_t sum = 0;
  for (unsigned char c : text) sum += c;
  return static_cast<uint8_t>(sum / text.size());
}

CKzAccountTable& CKzAccountTable::Instance() {
  static CKzAccountTable table;
  return table;
}

void CKzAccountTable::SetKey(int32_t account, std::string_view key) {
  std::lock_guard lock(m_);
  keys_[account] = std::string(key);
}

// An empty stored key counts as no key.
bool CKzAccountTable::Key(int32_t account, std::string& key) const {
  std::lock_guard lock(m_);
  const auto it = keys_.find(account);
  if (it == keys_.end() || it->second.empty()) return false;
  key = it->second;
  return true;
}

int CKzAccountTable::PacketVersion() const {
  std::lock_guard lock(m_);
  return packetVersion_;
}
void CKzAccountTable::SetPacketVersion(int version) {
  std::lock_guard lock(m_);
  packetVersion_ = version;
}
bool CKzAccountTable::AcceptPlain() const {
  std::lock_guard lock(m_);
  return acceptPlain_;
}
void CKzAccountTable::SetAcceptPlain(bool accept) {
  std::lock_guard lock(m_);
  acceptPlain_ = accept;
}
bool CKzAccountTable::FollowServer() const {
  std::lock_guard lock(m_);
  return followServer_;
}
void CKzAccountTable::SetFollowServer(bool follow) {
  std::lock_guard lock(m_);
  followServer_ = follow;
}

Result CKzPacketWrapper::Wrapp(std::string& packet) {
  // With FollowServer off, the table's version applies to each packet; with it on, version_ keeps
  // what Unwrapp last learned from the server.
  if (!table_.FollowServer()) version_ = table_.PacketVersion();
  if (version_ == kKzPacketPlain) return kOk;
  if (version_ != kKzPacketWrapped) {
    CZ_LOG_FAILURE(u"CKzPacketWrapper::Wrapp() Not supported Packet Version: %d", version_);
    return kOk;
  }
  std::string key;
  if (!table_.Key(account_, key)) {
    CZ_LOG_FAILURE(u"Invalid Lyrics Search Account: %d", account_);
    return kBadMessage;
  }
  uint8_t digest[MD5_DIGEST_SIZE];
  // The digest and the scramble byte are both taken from the plain packet, before it is scrambled
  // below.
  Md5WithKey(packet, key, digest);
  const uint8_t scramble = KzScrambleByte(packet);
  char header[kKzPacketHeaderSize];
  header[0] = static_cast<char>(kKzPacketWrapped);
  header[1] = static_cast<char>(scramble);
  const uint32_t account = static_cast<uint32_t>(account_);
  // Byte 0 holds the version, byte 1 the scramble byte, bytes 2 to 5 the account with its least
  // significant byte first, then the digest from byte 6. Account 4 is written as 04 00 00 00.
  for (int i = 0; i < 4; ++i) header[2 + i] = static_cast<char>((account >> (8 * i)) & 0xFF);
  std::memcpy(header + 6, digest, MD5_DIGEST_SIZE);
  Scramble(packet.data(), packet.size(), scramble);
  packet.insert(0, header, kKzPacketHeaderSize);
  return kOk;
}

Result CKzPacketWrapper::Unwrapp(std::string& packet) {
  if (packet.empty()) return kBadMessage;
  const auto version = static_cast<uint8_t>(packet[0]);
  // A plain packet is accepted only when the table allows it; with FollowServer on, it also
  // switches later outgoing packets to plain.
  if (version == kKzPacketPlain) {
    if (!table_.AcceptPlain()) return kXmlPacketDisabled;
    if (table_.FollowServer()) version_ = kKzPacketPlain;
    return kOk;
  }
  if (version != kKzPacketWrapped) {
    CZ_LOG_FAILURE(u"CKzPacketWrapper::Unwrapp() Invalid Packet Version: %d", static_cast<int>(version));
    return kInvalidPackageVersion;
  }
  // Checked only for wrapped packets, before any header byte past the version is read.
  if (packet.size() < kKzPacketHeaderSize) {
    CZ_LOG_FAILURE(u"CKzPacketWrapper::Unwrapp() Packet shorter than its header: %d", static_cast<int>(packet.size()));
    return kBadMessage;
  }
  uint32_t account = 0;
  for (int i = 0; i < 4; ++i) account |= static_cast<uint32_t>(static_cast<uint8_t>(packet[2 + i])) << (8 * i);
  std::string key;
  if (!table_.Key(static_cast<int32_t>(account), key)) {
    CZ_LOG_FAILURE(u"Invalid Lyrics Search Account: %d", static_cast<int>(account));
    return kBadMessage;
  }
  // Byte 1 carries the sender's scramble byte. Unscrambling first lets the digest be recomputed
  // over the plain body, as Wrapp computed it.
  Scramble(packet.data() + kKzPacketHeaderSize, packet.size() - kKzPacketHeaderSize, static_cast<uint8_t>(packet[1]));
  uint8_t digest[MD5_DIGEST_SIZE];
  Md5WithKey(std::string_view(packet).substr(kKzPacketHeaderSize), key, digest);
  if (std::memcmp(digest, packet.data() + 6, MD5_DIGEST_SIZE) != 0) {
    CZ_LOG_FAILURE(u"CKzPacketWrapper::Unwrapp() Invalid digest, account: %d", static_cast<int>(account));
    return kInvalidSignature;
  }
  // On success only the body remains; on a digest mismatch the packet is left with its header and
  // an unscrambled body.
  packet.erase(0, kKzPacketHeaderSize);
  return kOk;
}

}  // namespace cz
