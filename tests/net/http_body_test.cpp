// Bodies by length, up to the close and in chunks, decoded from memory in pieces of every size.
#include <gtest/gtest.h>

#include "net/http_body.h"

namespace cz {
namespace {

// One chunked input with its expected result and, for kOk, the decoded body.
struct ChunkCase {
  const char* name;
  std::string bytes;
  Result result;
  std::string body;
};

// Sizes are hex in either case and may be followed by spaces; an empty line between chunks is
// skipped, and everything after the zero chunk is left. An extension, a bare LF, nine digits, a
// sign or data running past its size is a bad size. Input ending before the zero chunk is
// incomplete, and a size of FFFFFFFF is refused against the body limit.
TEST(ChunkedBody, DecodesOrFailsWhateverTheSplit) {
  const ChunkCase cases[] = {
      {"one chunk", "5\r\nhello\r\n0\r\n\r\n", kOk, "hello"},
      {"several, either case", "3\r\nabc\r\nA\r\n0123456789\r\na\r\nABCDEFGHIJ\r\n0\r\n\r\n", kOk,
       "abc0123456789ABCDEFGHIJ"},
      {"spaces after the size", "5  \r\nhello\r\n0\r\n\r\n", kOk, "hello"},
      {"an empty line between chunks", "2\r\nab\r\n\r\n2\r\ncd\r\n0\r\n", kOk, "abcd"},
      {"what follows the last chunk is left", "1\r\nx\r\n0\r\nTrailer: y\r\n\r\ngarbage", kOk, "x"},
      {"chunk extension", "5;name=value\r\nhello\r\n0\r\n\r\n", kHttpBadChunkSize, ""},
      {"size line ends in LF alone", "5\nhello\r\n0\r\n\r\n", kHttpBadChunkSize, ""},
      {"nine digits", "000000005\r\nhello\r\n0\r\n\r\n", kHttpBadChunkSize, ""},
      {"no digits", "\r\n\r\nhello", kHttpBadChunkSize, ""},
      {"a sign", "+5\r\nhello\r\n0\r\n\r\n", kHttpBadChunkSize, ""},
      {"data longer than its size", "3\r\nhello\r\n0\r\n\r\n", kHttpBadChunkSize, ""},
      {"cut inside a chunk", "5\r\nhel", kHttpIncompleteBody, ""},
      {"cut before the last chunk", "5\r\nhello\r\n", kHttpIncompleteBody, ""},
      {"cut inside a size line", "5\r\nhello\r\n0", kHttpIncompleteBody, ""},
      {"nothing at all", "", kHttpIncompleteBody, ""},
      {"past the body limit", "FFFFFFFF\r\n", kInsufficientBuffer, ""},
  };
  const HttpLimits limits;
  for (const auto& c : cases) {
    // Pieces of 1, 2 and 5 bytes cut size lines, data and CRLFs at every place, while 4096 hands
    // over the whole input at once.
    for (size_t piece : {size_t{1}, size_t{2}, size_t{5}, size_t{4096}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      // The first piece comes with the head, the rest from the stream.
      const size_t withHead = std::min(piece, c.bytes.size());
      CMemoryStream stream(c.bytes.substr(withHead), piece);
      std::string body;
      const NetResult r = ReadChunkedBody(stream, std::string_view(c.bytes).substr(0, withHead), limits, body);
      EXPECT_EQ(r.code, c.result);
      if (c.result == kOk) EXPECT_EQ(body, c.body);
    }
  }
}

// The first three bytes stand for what was read with the head, and the rest arrives 2 bytes at a
// time. Bytes past the length are dropped, and a close before it is incomplete. A length of -1
// reads to the close, and an announced 5 MiB is over the default limit.
TEST(LengthBody, ReadsToTheLengthOrTheClose) {
  struct Case {
    const char* name;
    std::string bytes;
    int64_t length;
    Result result;
    std::string body;
  } cases[] = {
      {"exact", "0123456789", 10, kOk, "0123456789"},
      {"more than announced is cut", "0123456789xyz", 10, kOk, "0123456789"},
      {"closed after 6 of 10", "012345", 10, kHttpIncompleteBody, ""},
      {"unknown length: up to the close", "all of it", -1, kOk, "all of it"},
      {"empty", "", 0, kOk, ""},
      {"announced past the limit", "", 5 * 1024 * 1024, kInsufficientBuffer, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMemoryStream stream(c.bytes.substr(std::min<size_t>(3, c.bytes.size())), 2);
    std::string body;
    const NetResult r = ReadLengthBody(stream, c.bytes.substr(0, 3), c.length, HttpLimits{}, body);
    EXPECT_EQ(r.code, c.result);
    if (c.result == kOk) EXPECT_EQ(body, c.body);
  }
}

// Reading to the close must stop once it passes 100 bytes rather than drain all 1000, so bytes
// stay unread.
TEST(LengthBody, UntilCloseStopsAtTheLimit) {
  HttpLimits small;
  small.maxBody = 100;
  CMemoryStream stream(std::string(1000, 'x'), 64);
  std::string body;
  EXPECT_EQ(ReadLengthBody(stream, "", -1, small, body).code, kInsufficientBuffer);
  EXPECT_GT(stream.Unread(), 0u);
}

}  // namespace
}  // namespace cz

namespace cz {
namespace {

TEST(BodySink, TakesThePiecesAndCanStopTheTransfer) {
  const std::string body(200000, 'x');
  std::string chunked;
  for (size_t i = 0; i < body.size(); i += 30000) {
    const std::string piece = body.substr(i, 30000);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    chunked += size + piece + "\r\n";
  }
  chunked += "0\r\n\r\n";
  HttpLimits limits;
  for (bool isChunked : {false, true}) {
    SCOPED_TRACE(isChunked ? "chunked" : "by length");
    const std::string& wire = isChunked ? chunked : body;
    size_t seen = 0;
    int calls = 0;
    auto sink = [&](std::string_view piece) {
      seen += piece.size();
      return ++calls == 3 ? kWriteFileFailed : kOk;
    };
    CMemoryStream stream(wire.substr(10), 4096);
    const NetResult r = isChunked ? ReadChunkedBody(stream, std::string_view(wire).substr(0, 10), limits, sink)
                                  : ReadLengthBody(stream, std::string_view(wire).substr(0, 10),
                                                   static_cast<int64_t>(body.size()), limits, sink);
    EXPECT_EQ(r.code, kWriteFileFailed);
    EXPECT_LT(seen, body.size());
    EXPECT_GT(stream.Unread(), 0u) << "nothing more is read";
  }
}

}  // namespace
}  // namespace cz
