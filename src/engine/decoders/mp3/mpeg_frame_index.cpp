#include "engine/decoders/mp3/mpeg_frame_index.h"

#include <mad.h>

#include <algorithm>

#include "engine/decoders/mp3/mpeg_feeder.h"

namespace cz::engine {

void CMpegFrameIndex::Reset(int64_t audioStart, int64_t audioEnd) {
  offsets_.clear();
  frames_ = 0;
  next_ = audioStart;
  end_ = audioEnd;
  complete_ = audioStart >= audioEnd;
}

// libmad's own header step, the one the decoder takes, so that both see the same frames: past
// damaged bytes it finds the next header that another one follows.
void CMpegFrameIndex::WalkTo(IMediaInput& input, int64_t frame) {
  if (complete_ || frame < frames_ || frames_ >= kMaxFrames) return;
  if (input.SeekTo(next_, IMediaInput::kFromStart) != kOk) {
    complete_ = true;
    return;
  }
  CMpegFeeder feeder;
  mad_stream stream;
  mad_stream_init(&stream);
  mad_header header;
  mad_header_init(&header);
  bool ended = false, reached = false;
  while (!ended && !reached) {
    if (feeder.Fill(input, stream) != CMpegFeeder::kContinue) {
      ended = true;
      break;
    }
    for (;;) {
      if (mad_header_decode(&header, &stream) == -1) {
        if (MAD_RECOVERABLE(stream.error)) continue;
        ended = stream.error != MAD_ERROR_BUFLEN;  // else the next piece of input
        break;
      }
      const int64_t at = feeder.FileOffset(stream.this_frame);
      if (at >= end_) {  // a trailing tag
        ended = true;
        break;
      }
      if (frames_ % kStride == 0) offsets_.push_back(at);
      ++frames_;
      next_ = feeder.FileOffset(stream.next_frame);
      if (frames_ > frame || frames_ >= kMaxFrames) {
        reached = true;
        break;
      }
    }
  }
  complete_ = ended;
  mad_header_finish(&header);
  mad_stream_finish(&stream);
}

std::pair<int64_t, int64_t> CMpegFrameIndex::KeptFrameAtOrBefore(int64_t frame) const {
  if (offsets_.empty()) return {0, next_};
  const size_t i = std::min(offsets_.size() - 1, static_cast<size_t>(std::max<int64_t>(0, frame) / kStride));
  return {static_cast<int64_t>(i) * kStride, offsets_[i]};
}

}  // namespace cz::engine
