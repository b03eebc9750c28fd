/*
 * A memory stream that hands out its input in bounded pieces, and a stream that replays bytes
 * already received before reading on.
 */
#include "net/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace cz {

NetResult CMemoryStream::Read(char* buffer, size_t size, size_t& got) {
  got = std::min({size, pieceSize_, input_.size() - pos_});
  if (got) std::memcpy(buffer, input_.data() + pos_, got);
  pos_ += got;
  return NetResult::Success();
}

NetResult CMemoryStream::Write(std::string_view bytes) {
  written_.append(bytes);
  return NetResult::Success();
}

NetResult CPrefixedStream::Read(char* buffer, size_t size, size_t& got) {
  if (prefix_.empty()) return below_.Read(buffer, size, got);
  // A read serves only prefix bytes until the prefix is used up, even when size asks for more.
  got = std::min(size, prefix_.size());
  std::memcpy(buffer, prefix_.data(), got);
  prefix_.remove_prefix(got);
  return NetResult::Success();
}

}  // namespace cz
