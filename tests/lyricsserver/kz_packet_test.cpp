/*
 * Checks CKzPacketWrapper, which turns text into a signed packet in place with Wrapp and back with
 * Unwrapp, using a CKzAccountTable of keys per account. The same wrapper follows changes made to
 * its table between calls. The fixture gives account 4 a key and turns following the server off.
 */
#include <gtest/gtest.h>

#include <thread>

#include "lyricsserver/kz_packet.h"

namespace cz {
namespace {

class PacketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table.SetKey(4, "CzLyrics04");
    table.SetFollowServer(false);
  }
  CKzAccountTable table;
  CKzPacketWrapper wrapper{table};
};

// Account 4 is used without SetAccount. The 25 bytes are a 22-byte header followed by the text.
// The header holds version 2, the average 98 of a, b and c, account 4 in four little-endian bytes,
// and a 16-byte digest of text plus key. Each text byte is XORed with the average: 97^98 is 3,
// 98^98 is 0 and 99^98 is 1.
TEST_F(PacketTest, WrappingAbcScramblesWithTheAverageAndSignsWithTheKey) {
  std::string packet = "abc";
  ASSERT_EQ(wrapper.Wrapp(packet), kOk);
  ASSERT_EQ(packet.size(), 25u);
  EXPECT_EQ(packet[0], 2);
  EXPECT_EQ(packet[1], 98);
  EXPECT_EQ(packet.substr(2, 4), std::string("\x04\0\0\0", 4));
  // MD5("abcCzLyrics04"), computed by Python's hashlib.
  EXPECT_EQ(packet.substr(6, 16), "\x90\x66\xe9\x7b\x64\x3c\xc7\x23\x8a\x28\xe7\x10\x96\x53\x2b\x3f");
  EXPECT_EQ(packet.substr(22), std::string("\x03\x00\x01", 3));
  ASSERT_EQ(wrapper.Unwrapp(packet), kOk);
  EXPECT_EQ(packet, "abc");
}

// Byte 10 lies in the digest and the last byte in the text, so changing either breaks the
// signature; byte 2 is the account, and account 5 has no key. 22 bytes are a whole header over
// empty text, which fails the digest, while 21 bytes are too short. Text starting with '<' is
// taken as plain, and other text as an unknown version.
TEST_F(PacketTest, BadPacketsAreRefusedWithTheirCodes) {
  std::string good = "<?xml version=\"1.0\"?><return/>";
  ASSERT_EQ(wrapper.Wrapp(good), kOk);
  std::string wrongDigest = good;
  wrongDigest[10] ^= 1;
  std::string wrongText = good;
  wrongText.back() ^= 1;
  std::string otherAccount = good;
  otherAccount[2] = 5;
  struct Case {
    const char* name;
    std::string packet;
    Result result;
  } cases[] = {
      {"wrong digest", wrongDigest, kInvalidSignature},
      {"text changed", wrongText, kInvalidSignature},
      {"account without a key", otherAccount, kBadMessage},
      {"shorter than the header", good.substr(0, 21), kBadMessage},
      {"header alone", good.substr(0, 22), kInvalidSignature},
      {"empty", "", kBadMessage},
      {"unknown version", "\x03" + good.substr(1), kInvalidPackageVersion},
      {"an HTML page is plain", "<html></html>", kOk},
      {"text", "Not Found", kInvalidPackageVersion},
  };
  for (auto& c : cases) {
    std::string packet = c.packet;
    EXPECT_EQ(wrapper.Unwrapp(packet), c.result) << c.name;
  }
}

TEST_F(PacketTest, PlainPacketsFollowTheTableSwitches) {
  std::string plain = "<x/>";
  table.SetAcceptPlain(false);
  EXPECT_EQ(wrapper.Unwrapp(plain), kXmlPacketDisabled);
  table.SetAcceptPlain(true);

  // Following the server, a plain answer makes the next request plain too.
  table.SetFollowServer(true);
  ASSERT_EQ(wrapper.Unwrapp(plain), kOk);
  std::string next = "abc";
  ASSERT_EQ(wrapper.Wrapp(next), kOk);
  EXPECT_EQ(next, "abc");
  // Not following, every wrapper takes the table's version.
  table.SetFollowServer(false);
  ASSERT_EQ(wrapper.Wrapp(next), kOk);
  EXPECT_EQ(next.size(), 25u);
}

TEST_F(PacketTest, AnAccountWithoutAKeyCannotSign) {
  wrapper.SetAccount(9);
  std::string packet = "abc";
  EXPECT_EQ(wrapper.Wrapp(packet), kBadMessage);
  EXPECT_EQ(packet, "abc");
}

// The writer sets the same key on accounts 4 to 6, so account 4's key never changes value and
// every wrap and unwrap must succeed while the table is being written.
TEST_F(PacketTest, TheTableIsSharedSafelyBetweenThreads) {
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) table.SetKey(4 + (i % 3), "CzLyrics04");
  });
  for (int i = 0; i < 200; ++i) {
    std::string packet = "<search/>";
    ASSERT_EQ(wrapper.Wrapp(packet), kOk);
    ASSERT_EQ(wrapper.Unwrapp(packet), kOk);
  }
  writer.join();
}

}  // namespace
}  // namespace cz
