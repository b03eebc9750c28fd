// Packets of the lyrics server protocol: plain XML (first byte '<'), or version 2: a 22-byte header
// (version, scramble byte, account number little-endian, MD5 of the XML followed by the account's
// key) and the XML with each byte XORed with the scramble byte.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "base/result.h"

namespace cz {

constexpr int kKzPacketPlain = 60;  // '<'
constexpr int kKzPacketWrapped = 2;
constexpr size_t kKzPacketHeaderSize = 22;

// The accounts packets are signed with, shared by every session; one lock serialises all access.
class CKzAccountTable {
 public:
  static CKzAccountTable& Instance();

  void SetKey(int32_t account, std::string_view key);
  // False when the account has no key.
  bool Key(int32_t account, std::string& key) const;

  int PacketVersion() const;
  void SetPacketVersion(int version);
  bool AcceptPlain() const;
  void SetAcceptPlain(bool accept);
  bool FollowServer() const;
  void SetFollowServer(bool follow);

 private:
  mutable std::mutex m_;
  std::map<int32_t, std::string> keys_;
  int packetVersion_ = kKzPacketWrapped;
  bool acceptPlain_ = true;
  bool followServer_ = true;
};

class CKzPacketWrapper {
 public:
  explicit CKzPacketWrapper(CKzAccountTable& table = CKzAccountTable::Instance()) : table_(table) {}

  void SetAccount(int32_t account) { account_ = account; }
  int32_t Account() const { return account_; }
  int Version() const { return version_; }
  void SetVersion(int version) { version_ = version; }

  // In place. 7 when the account has no key.
  Result Wrapp(std::string& packet);
  // In place: 50 plain refused, 51 wrong digest, 52 unknown version, 7 for no key or a wrapped
  // packet shorter than its header (nothing to check a digest against).
  Result Unwrapp(std::string& packet);

 private:
  CKzAccountTable& table_;
  int32_t account_ = 4;
  int version_ = kKzPacketWrapped;
};

// The scramble byte: the bytes' sum divided by their count (0 for no bytes).
uint8_t KzScrambleByte(std::string_view text);

}  // namespace cz
