// Framing on memory streams: a client's POST read by a server, its answer read by the client, raw frames.
#include <gtest/gtest.h>

#include "lyricsserver/kz_protocol.h"

namespace cz {
namespace {

// The tests share the table instance, so what one test sets stays for the next; SetUp sets account
// 4's key and the switch again before each test.
class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CKzAccountTable::Instance().SetKey(4, "CzLyrics04");
    CKzAccountTable::Instance().SetFollowServer(false);
  }
};

// Content-Length 31 is the 22-byte packet header plus the 9 bytes of <search/>, and the body
// begins with version byte 2. The server reads in 3-byte pieces and the client in 1-byte pieces,
// so both must gather a message across many reads.
TEST_F(ProtocolTest, AClientRequestAndAServerAnswerMeetInTheMiddle) {
  CKzProtocol client;
  client.Setup("lyrics.example", 1212);
  CMemoryStream wire;
  ASSERT_TRUE(client.Send(wire, kKzHttpPost, "<search/>").Ok());
  const std::string& sent = wire.Written();
  EXPECT_TRUE(
      sent.starts_with("POST /searchlyrics.htm HTTP/1.1\r\nHost: lyrics.example\r\nContent-Length: 31\r\n"
                       "User-Agent: Cadenzo\r\n\r\n\x02"))
      << sent;

  CKzProtocol server;
  CMemoryStream request(sent, 3);
  int kind = 0;
  std::string packet;
  ASSERT_TRUE(server.Receive(request, kind, packet).Ok());
  EXPECT_EQ(kind, kKzUnwrapped);
  EXPECT_EQ(packet, "<search/>");
  EXPECT_EQ(server.ReceivedRequest().path, kKzSearchPath);

  CMemoryStream reply;
  ASSERT_TRUE(server.Send(reply, kKzHttpResponse, "<return/>").Ok());
  CMemoryStream answer(reply.Written(), 1);
  ASSERT_TRUE(client.Receive(answer, kind, packet).Ok());
  EXPECT_EQ(kind, kKzUnwrapped);
  EXPECT_EQ(packet, "<return/>");
}

// A raw frame is XML, then the packet length right-aligned in six characters, then the packet: 22
// + 4 = 26 bytes for <a/> and 27 for <bb/>. The receiver must take only one frame's bytes, so the
// second Receive finds the next frame.
TEST_F(ProtocolTest, RawFramesKeepWhatFollowsForTheNextReceive) {
  CKzProtocol sender;
  CMemoryStream wire;
  ASSERT_TRUE(sender.Send(wire, kKzRawFrame, "<a/>").Ok());
  ASSERT_TRUE(sender.Send(wire, kKzRawFrame, "<bb/>").Ok());
  EXPECT_TRUE(wire.Written().starts_with("XML    26\x02")) << wire.Written();
  CKzProtocol receiver;
  CMemoryStream in(wire.Written());
  int kind = 0;
  std::string packet;
  ASSERT_TRUE(receiver.Receive(in, kind, packet).Ok());
  EXPECT_EQ(kind, kKzRawFrame);
  EXPECT_EQ(packet.size(), 26u);
  ASSERT_TRUE(receiver.Receive(in, kind, packet).Ok());
  EXPECT_EQ(packet.size(), 27u);
}

// A zero, negative or non-digit length and a cut-short header are bad messages, while an announced
// 5 bytes with only 3 present is incomplete. A bad message empties packet; for input under four
// bytes this is not checked.
TEST_F(ProtocolTest, BadRawFramesAreRefused) {
  const std::pair<std::string, Result> cases[] = {
      {"XML     0", kBadMessage},          {"XML    -5abc", kBadMessage}, {"XML  12x45", kBadMessage},
      {"XML     5abc", kIncompletePacket}, {"XM", kBadMessage},
  };
  for (const auto& [bytes, result] : cases) {
    CKzProtocol receiver;
    CMemoryStream in(bytes);
    int kind = 0;
    std::string packet = "left over";
    EXPECT_EQ(receiver.Receive(in, kind, packet).code, result) << bytes;
    if (result == kBadMessage) EXPECT_TRUE(packet.empty() || bytes.size() < 4) << bytes;
  }
}

TEST_F(ProtocolTest, AGetCarriesNoPacket) {
  CKzProtocol server;
  CMemoryStream in("GET /x HTTP/1.1\r\nHost: h\r\n\r\n");
  int kind = 0;
  std::string packet;
  ASSERT_TRUE(server.Receive(in, kind, packet).Ok());
  EXPECT_EQ(kind, kKzHttpGet);
  EXPECT_TRUE(packet.empty());
}

}  // namespace
}  // namespace cz
