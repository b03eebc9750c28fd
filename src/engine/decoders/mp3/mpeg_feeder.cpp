#include "engine/decoders/mp3/mpeg_feeder.h"

#include <cstring>

namespace cz::engine {
namespace {

constexpr size_t kBufferBytes = 16384;
// Free-format frames are the largest; a buffer that can't hold one more is a broken stream.
constexpr size_t kMaxBufferBytes = 1 << 17;

}  // namespace

CMpegFeeder::CMpegFeeder() : buffer_(kBufferBytes) {}

void CMpegFeeder::Reset() {
  used_ = 0;
  guarded_ = false;
}

CMpegFeeder::Step CMpegFeeder::Fill(IMediaInput& input, mad_stream& stream) {
  if (guarded_ || input.AtEnd()) return kStop;
  size_t keep = 0;
  if (used_ > 0 && stream.next_frame && stream.next_frame >= buffer_.data() &&
      stream.next_frame <= buffer_.data() + used_) {
    keep = used_ - static_cast<size_t>(stream.next_frame - buffer_.data());
    std::memmove(buffer_.data(), stream.next_frame, keep);
  }
  if (keep + MAD_BUFFER_GUARD + 1 >= buffer_.size()) {
    if (buffer_.size() >= kMaxBufferBytes) return kBreak;
    buffer_.resize(buffer_.size() * 2);
  }
  bufferOffset_ = input.Tell() - static_cast<int64_t>(keep);
  const size_t want = buffer_.size() - keep - MAD_BUFFER_GUARD - 1;
  const size_t n = input.Read(buffer_.data() + keep, want);
  if (n == 0 && input.HasError()) return kBreak;
  used_ = keep + n;
  if (n < want || input.AtEnd()) {
    // libmad decodes a frame only when the bytes of a following header are there.
    std::memset(buffer_.data() + used_, 0, MAD_BUFFER_GUARD);
    used_ += MAD_BUFFER_GUARD;
    guarded_ = true;
  }
  mad_stream_buffer(&stream, buffer_.data(), used_);
  return kContinue;
}

}  // namespace cz::engine
