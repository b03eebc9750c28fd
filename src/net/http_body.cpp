/*
 * Reads HTTP bodies from an IByteStream into a sink, starting with the body bytes that came with
 * the head and bounded by HttpLimits::maxBody. ReadLengthBody counts bytes against a known length
 * or reads until the close. ReadChunkedBody passes whatever arrives to CChunkedDecoder, a state
 * machine that goes from size line to data to its CR and LF and back until a zero-size chunk. The
 * string overloads collect the sink's pieces into one body.
 */
#include "net/http_body.h"

#include <algorithm>

namespace cz {
namespace {

constexpr size_t kReceiveStep = 64 * 1024;
// Spaces may follow the digits of a size line; more than this many is not a size line.
constexpr size_t kMaxSizeLineSpaces = 16;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Result CChunkedDecoder::EndSizeLine() {
  // line_ holds the line with its CR, without the LF.
  if (line_.empty() || line_.back() != '\r') return kHttpBadChunkSize;
  line_.pop_back();
  // One empty line may come before a size line, at the start or after a chunk's CRLF; a second
  // empty line in a row is refused.
  if (line_.empty()) {
    if (!blankAllowed_) return kHttpBadChunkSize;
    blankAllowed_ = false;
    return kOk;
  }
  size_t i = 0;
  uint64_t size = 0;
  // E.g. "1A" gives 1*16 + 10 = 26; the digits stop at the first non-hex character.
  for (; i < line_.size() && HexValue(line_[i]) >= 0; ++i) size = size * 16 + static_cast<uint64_t>(HexValue(line_[i]));
  if (i == 0 || i > limits_.maxChunkDigits) return kHttpBadChunkSize;
  // Only spaces may follow the digits, so a chunk extension after ';' is refused.
  for (; i < line_.size(); ++i)
    if (line_[i] != ' ') return kHttpBadChunkSize;
  line_.clear();
  if (size == 0) {
    state_ = State::kDone;
    return kOk;
  }
  // The subtraction cannot overflow, since total_ never exceeds maxBody; e.g. maxBody 100, total_
  // 80 and a 26-byte chunk give 4.
  if (size > limits_.maxBody - total_) return kInsufficientBuffer;
  total_ += size;
  remaining_ = size;
  state_ = State::kData;
  return kOk;
}

Result CChunkedDecoder::Feed(std::string_view input, std::string& out) {
  size_t pos = 0;
  while (pos < input.size() && state_ != State::kDone) {
    switch (state_) {
      case State::kSizeLine: {
        const size_t lf = input.find('\n', pos);
        const size_t take = (lf == std::string_view::npos ? input.size() : lf) - pos;
        // Bounds line_ before it grows: the digits, the allowed spaces and the CR.
        if (line_.size() + take > limits_.maxChunkDigits + kMaxSizeLineSpaces + 1) return kHttpBadChunkSize;
        line_.append(input.substr(pos, take));
        pos += take;
        // No LF yet: the partial line waits in line_ for the next Feed.
        if (lf == std::string_view::npos) break;
        ++pos;
        if (const Result r = EndSizeLine(); r != kOk) return r;
        break;
      }
      case State::kData: {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(remaining_, input.size() - pos));
        out.append(input.substr(pos, take));
        pos += take;
        remaining_ -= take;
        if (remaining_ == 0) state_ = State::kDataCr;
        break;
      }
      case State::kDataCr:
        if (input[pos++] != '\r') return kHttpBadChunkSize;
        state_ = State::kDataLf;
        break;
      case State::kDataLf:
        if (input[pos++] != '\n') return kHttpBadChunkSize;
        state_ = State::kSizeLine;
        blankAllowed_ = true;
        break;
      case State::kDone:
        break;
    }
  }
  return kOk;
}

NetResult ReadLengthBody(IByteStream& stream, std::string_view start, int64_t length, const HttpLimits& limits,
                         const BodySink& sink) {
  const bool known = length >= 0;
  if (known && static_cast<uint64_t>(length) > limits.maxBody) return NetResult::Failure(kInsufficientBuffer);
  const uint64_t want = known ? static_cast<uint64_t>(length) : limits.maxBody;
  // Start bytes beyond a known length are not passed on.
  uint64_t have = std::min<uint64_t>(start.size(), want);
  if (!known && start.size() > limits.maxBody) return NetResult::Failure(kInsufficientBuffer);
  if (have)
    if (const Result r = sink(start.substr(0, static_cast<size_t>(have))); r != kOk) return NetResult::Failure(r);
  std::string work(kReceiveStep, '\0');
  while (have < want || !known) {
    // Never asks for more than a known length still needs, so the bytes after the body stay in the
    // stream.
    const size_t step = static_cast<size_t>(std::min<uint64_t>(kReceiveStep, known ? want - have : kReceiveStep));
    size_t got = 0;
    NetResult r = stream.Read(work.data(), step, got);
    if (!r.Ok()) return r;
    // Without a length the close is the normal end; with one, it means the body was cut short.
    if (got == 0) {
      if (known) return NetResult::Failure(kHttpIncompleteBody);
      break;
    }
    have += got;
    if (!known && have > limits.maxBody) return NetResult::Failure(kInsufficientBuffer);
    if (const Result f = sink(std::string_view(work.data(), got)); f != kOk) return NetResult::Failure(f);
  }
  return NetResult::Success();
}

NetResult ReadLengthBody(IByteStream& stream, std::string start, int64_t length, const HttpLimits& limits,
                         std::string& body) {
  body.clear();
  // Reserves only within the limit, so a large announced length cannot force a large allocation.
  if (length > 0 && static_cast<uint64_t>(length) <= limits.maxBody) body.reserve(static_cast<size_t>(length));
  return ReadLengthBody(stream, std::string_view(start), length, limits, [&body](std::string_view piece) {
    body.append(piece);
    return kOk;
  });
}

NetResult ReadChunkedBody(IByteStream& stream, std::string_view start, const HttpLimits& limits, const BodySink& sink) {
  CChunkedDecoder decoder(limits);
  std::string piece;
  auto feed = [&](std::string_view input) -> Result {
    piece.clear();
    if (const Result r = decoder.Feed(input, piece); r != kOk) return r;
    // Input that held only framing produces no piece and no sink call.
    return piece.empty() ? kOk : sink(piece);
  };
  if (const Result r = feed(start); r != kOk) return NetResult::Failure(r);
  std::string work(kReceiveStep, '\0');
  while (!decoder.Done()) {
    size_t got = 0;
    NetResult r = stream.Read(work.data(), work.size(), got);
    if (!r.Ok()) return r;
    if (got == 0) return NetResult::Failure(kHttpIncompleteBody);
    if (const Result f = feed(std::string_view(work.data(), got)); f != kOk) return NetResult::Failure(f);
  }
  return NetResult::Success();
}

NetResult ReadChunkedBody(IByteStream& stream, std::string_view start, const HttpLimits& limits, std::string& body) {
  body.clear();
  return ReadChunkedBody(stream, start, limits, [&body](std::string_view piece) {
    body.append(piece);
    return kOk;
  });
}

}  // namespace cz
