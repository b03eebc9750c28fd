// Reading an HTTP message body: by length, up to the close, or in chunks. The chunked decoder takes
// its input in pieces of any size, so the same code serves a socket, a memory buffer and a fuzzer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/byte_stream.h"
#include "net/http_limits.h"

namespace cz {

class CChunkedDecoder {
 public:
  explicit CChunkedDecoder(const HttpLimits& limits) : limits_(limits) {}

  // Decodes the bytes given, appending chunk data to out; what follows the last chunk is ignored.
  // 1004 for a bad size line, 4 when the whole body would pass the limit.
  Result Feed(std::string_view input, std::string& out);
  bool Done() const { return state_ == State::kDone; }

 private:
  enum class State { kSizeLine, kData, kDataCr, kDataLf, kDone };
  Result EndSizeLine();

  const HttpLimits& limits_;
  State state_ = State::kSizeLine;
  std::string line_;          // the size line so far
  uint64_t remaining_ = 0;    // of the current chunk
  uint64_t total_ = 0;        // announced by the chunks so far
  bool blankAllowed_ = true;  // one empty line may come before a size line
};

// Takes the body piece by piece as it arrives (a download writes it out instead of holding it);
// a failure's code ends the transfer.
using BodySink = std::function<Result(std::string_view piece)>;

// start: the body bytes that came with the head. length -1: up to the close of the connection.
// A close before a known length is reached gives 1008; a body past the limit gives 4.
NetResult ReadLengthBody(IByteStream& stream, std::string start, int64_t length, const HttpLimits& limits,
                         std::string& body);
// A close before the last chunk gives 1008.
NetResult ReadChunkedBody(IByteStream& stream, std::string_view start, const HttpLimits& limits, std::string& body);

NetResult ReadLengthBody(IByteStream& stream, std::string_view start, int64_t length, const HttpLimits& limits,
                         const BodySink& sink);
NetResult ReadChunkedBody(IByteStream& stream, std::string_view start, const HttpLimits& limits, const BodySink& sink);

}  // namespace cz
