// The RIFF/WAVE header: the format of the sound and where its samples are.
#pragma once
#include <cstdint>

#include "engine/input/media_input.h"
#include "engine/output/pcm_format.h"
#include "base/result.h"

namespace cz::engine {

struct WavHeader {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  int64_t fileSize = 0;
  int64_t dataStart = 0;
  int64_t dataSize = 0;  // whole frames, never beyond the end of the file
  int64_t lengthMs = 0;

  PcmFormat Format() const { return {sampleRate, channels, bitsPerSample}; }
};

// Anything but 8- or 16-bit integer PCM, or a damaged header, gives kInvalidFileFormat.
Result ReadWavHeader(IMediaInput& input, WavHeader& out);

}  // namespace cz::engine
