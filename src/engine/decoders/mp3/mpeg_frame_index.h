// Where the frames of an MP3 stream begin, learnt by stepping from one frame header to the next
// without decoding: the true frame count of a variable-rate stream that has no Xing or VBRI header,
// and frame-exact seeks in any variable-rate stream. The walk goes only as far as it is asked to,
// so a seek into a long stream with a Xing header costs a walk up to the target once.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/input/media_input.h"

namespace cz::engine {

class CMpegFrameIndex {
 public:
  // Every kStride-th frame's offset is kept; a seek decodes forward from the kept frame before it.
  static constexpr int64_t kStride = 8;
  // About 15 hours at 44.1 kHz: the walk stops there, and what follows is reckoned by average.
  static constexpr int64_t kMaxFrames = int64_t{1} << 21;

  // A new stream whose first frame of sound is at audioStart and whose frames end before audioEnd.
  void Reset(int64_t audioStart, int64_t audioEnd);
  // Walks on until frame `frame` (counted from 0) is known, the stream ends or kMaxFrames are counted.
  void WalkTo(IMediaInput& input, int64_t frame);

  int64_t Frames() const { return frames_; }   // counted so far
  bool Complete() const { return complete_; }  // the walk reached the end of the stream
  // The file offset just after the last frame counted.
  int64_t WalkedEnd() const { return next_; }
  // The last kept frame at or before frame (which must be below Frames()): its number and offset.
  std::pair<int64_t, int64_t> KeptFrameAtOrBefore(int64_t frame) const;

 private:
  std::vector<int64_t> offsets_;  // of frames 0, kStride, 2 kStride...
  int64_t frames_ = 0;
  int64_t next_ = 0;
  int64_t end_ = 0;
  bool complete_ = false;
};

}  // namespace cz::engine
