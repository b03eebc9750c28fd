// libmad's input step: keeps the bytes libmad has not used yet, tops the buffer up from the
// input and adds libmad's guard bytes at the end of the file so that the last frame decodes.
#pragma once
#include <mad.h>

#include <cstdint>
#include <vector>

#include "engine/input/media_input.h"

namespace cz::engine {

class CMpegFeeder {
 public:
  enum Step { kContinue, kStop, kBreak };

  CMpegFeeder();
  // Forgets the buffered bytes (after the input was moved).
  void Reset();
  // kStop at the end of the input, kBreak on a read error.
  Step Fill(IMediaInput& input, mad_stream& stream);
  // The file offset of a byte inside the buffer libmad was given.
  int64_t FileOffset(const unsigned char* p) const { return bufferOffset_ + (p - buffer_.data()); }

 private:
  std::vector<unsigned char> buffer_;
  size_t used_ = 0;
  int64_t bufferOffset_ = 0;
  bool guarded_ = false;  // the guard is in place: nothing more will come
};

}  // namespace cz::engine
