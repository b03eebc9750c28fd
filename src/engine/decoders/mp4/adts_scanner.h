// What a raw AAC stream is and how long it lasts: an ID3v2 tag skipped, then ADTS frames scanned to
// the end (with their offsets, for seeking), an ADIF header's bit rate, or an assumed 128 kbit/s.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/media_input.h"

namespace cz::engine {

enum class AacHeader { kNone = 0, kAdts = 1, kAdif = 2 };

struct AacStreamScan {
  int64_t dataStart = 0;  // after a leading ID3v2 tag
  bool empty = true;      // no byte follows the tag: nothing to play
  AacHeader header = AacHeader::kNone;
  uint32_t sampleRate = 0;            // ADTS: from the first frame
  std::vector<int64_t> frameOffsets;  // ADTS: every whole frame, in file order
  uint32_t bitRate = 0;               // ADIF
  int64_t lengthMs = 0;
};

inline constexpr uint32_t kAdtsSampleRates[12] = {96000, 88200, 64000, 48000, 44100, 32000,
                                                  24000, 22050, 16000, 12000, 11025, 8000};

// The size of an ID3v2 tag that starts these bytes (header included), 0 without one.
int64_t Id3v2Size(const uint8_t* bytes, size_t n);

// Scans the stream through input; the input's position afterwards is unspecified.
AacStreamScan ScanAacStream(IMediaInput& input);

}  // namespace cz::engine
