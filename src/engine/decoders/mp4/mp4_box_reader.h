// Our own reader of the MP4 boxes an AAC player needs: the tracks' sample tables and the iTunes-style tags.
// Everything in the file is distrusted: sizes, offsets and counts are checked against the box and the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/media_input.h"
#include "base/result.h"

namespace cz::engine {

struct Mp4Track {
  uint32_t trackId = 0;
  bool isSound = false;                // handler "soun"
  uint32_t timescale = 0;              // from mdhd
  uint64_t duration = 0;               // in timescale units
  uint32_t sampleEntry = 0;            // four-character code of the first sample description ("mp4a")
  uint8_t objectType = 0;              // from the esds decoder configuration
  std::vector<uint8_t> decoderConfig;  // the audio-specific configuration
  uint32_t sampleCount = 0;
  // Per sample: where it is, how long its bytes are, how long it lasts.
  std::vector<uint64_t> offsets;
  std::vector<uint32_t> sizes;
  std::vector<std::pair<uint32_t, uint32_t>> timeToSample;  // (count, delta)
};

struct Mp4Tags {
  std::u16string title, artist, album, date, comment, genre;
  uint32_t track = 0;  // 0: absent
};

class Mp4File {
 public:
  // Reads the file's structure; kFailed when it is no readable MP4 file.
  Result Open(IMediaInput& input);
  const std::vector<Mp4Track>& Tracks() const { return tracks_; }
  const Mp4Tags& Tags() const { return tags_; }

  // The bytes of sample k of a track and how long it lasts; false when it can't be read.
  bool ReadSample(IMediaInput& input, const Mp4Track& track, uint32_t k, std::vector<uint8_t>& out,
                  uint32_t& duration) const;
  // The sample that holds time t (in the track's units); the last one past the end.
  static uint32_t SampleAtTime(const Mp4Track& track, uint64_t t);
  // When sample k starts, in the track's units.
  static uint64_t SampleTime(const Mp4Track& track, uint32_t k);
  static uint32_t SampleDuration(const Mp4Track& track, uint32_t k);

  // Largest box this reader loads into memory (moov); files with more are refused.
  static constexpr uint64_t kMaxMovieBytes = 64u << 20;

 private:
  std::vector<Mp4Track> tracks_;
  Mp4Tags tags_;
  int64_t fileSize_ = 0;
  friend struct Mp4Parser;
};

}  // namespace cz::engine
