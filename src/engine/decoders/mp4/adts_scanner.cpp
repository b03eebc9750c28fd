/*
 * Works out what a raw AAC file holds and how long it plays. ScanAacStream reads through one
 * ForwardReader, a forward-only window refilled in reads of at least 64 KiB. It measures an ID3v2
 * tag at offset 0, then chains ADTS frames by their length fields and records each start, or reads
 * an ADIF header's bit rate, or falls back to an assumed rate. The length comes from the frame
 * count and the first frame's rate, or from the file size over a bit rate.
 */
#include "engine/decoders/mp4/adts_scanner.h"

#include <algorithm>
#include <cstring>

namespace cz::engine {
namespace {

constexpr uint32_t kAssumedBitRate = 128000;
constexpr int64_t kMaxAdtsFrames = int64_t(1) << 24;

// Forward reading in large pieces, so a scan of many small frames costs few input calls.
class ForwardReader {
 public:
  ForwardReader(IMediaInput& input, int64_t start) : input_(input), pos_(start) {
    input_.SeekTo(start, IMediaInput::kFromStart);
  }
  // Makes n bytes at the file offset `at` (not before the current window) available; false at the end.
  const uint8_t* Peek(int64_t at, size_t n) {
    if (at < pos_) return nullptr;
    // Refill only when the wanted bytes run past the window. Example: window at pos_ 0 holding
    // 65,536 bytes, Peek(65,530, 7): the first 65,530 bytes are erased, the 6 left stay, and
    // 65,536 more are read after them without a seek, since the input already stands at the
    // window's end.
    if (at + int64_t(n) > pos_ + int64_t(buf_.size())) {
      if (at > pos_ + int64_t(buf_.size())) {
        if (input_.SeekTo(at, IMediaInput::kFromStart) != kOk) return nullptr;
        buf_.clear();
      } else {
        buf_.erase(buf_.begin(), buf_.begin() + (at - pos_));
      }
      pos_ = at;
      const size_t want = std::max<size_t>(n, kChunk);
      const size_t have = buf_.size();
      buf_.resize(have + want);
      const size_t got = input_.Read(buf_.data() + have, want);
      buf_.resize(have + got);
      // Fewer than n bytes are left before the end of the file.
      if (buf_.size() < n) return nullptr;
    }
    return buf_.data() + (at - pos_);
  }

 private:
  static constexpr size_t kChunk = 65536;
  IMediaInput& input_;
  int64_t pos_;
  std::vector<uint8_t> buf_;
};

// The mask ignores the ID and protection bits but requires the two layer bits to be zero after the
// twelve sync bits.
bool IsAdtsSync(const uint8_t* h) { return h[0] == 0xff && (h[1] & 0xf6) == 0xf0; }

}  // namespace

int64_t Id3v2Size(const uint8_t* b, size_t n) {
  if (n < 10 || std::memcmp(b, "ID3", 3) != 0) return 0;
  if ((b[6] | b[7] | b[8] | b[9]) & 0x80) return 0;  // not a syncsafe number: no tag
  return (int64_t(b[6]) << 21 | int64_t(b[7]) << 14 | int64_t(b[8]) << 7 | b[9]) + 10;
}

AacStreamScan ScanAacStream(IMediaInput& input) {
  AacStreamScan s;
  int64_t fileSize = 0;
  if (input.GetFileSize(fileSize) != kOk) fileSize = 0;
  ForwardReader reader(input, 0);
  if (const uint8_t* h = reader.Peek(0, 10)) s.dataStart = std::min(Id3v2Size(h, 10), fileSize);
  s.empty = reader.Peek(s.dataStart, 1) == nullptr;
  if (s.empty) return s;
  double seconds = 0;
  const uint8_t* h = reader.Peek(s.dataStart, 4);
  if (h && IsAdtsSync(h)) {
    s.header = AacHeader::kAdts;
    int64_t at = s.dataStart;
    // A frame too short to hold its own header, a reserved rate or a broken sync ends the stream.
    while (int64_t(s.frameOffsets.size()) < kMaxAdtsFrames) {
      const uint8_t* f = reader.Peek(at, 7);
      if (!f || !IsAdtsSync(f)) break;
      const uint32_t rateIndex = (f[2] >> 2) & 15;
      // The 13-bit frame length, header included, comes from the low 2 bits of byte 3, all of byte
      // 4 and the top 3 bits of byte 5.
      const int64_t length = (int64_t(f[3] & 3) << 11) | (int64_t(f[4]) << 3) | (f[5] >> 5);
      // A frame that would run past the file's end also stops the scan, so frameOffsets holds only
      // whole frames.
      if (rateIndex >= 12 || length < 7 || length > fileSize - at) break;
      if (s.frameOffsets.empty()) s.sampleRate = kAdtsSampleRates[rateIndex];
      s.frameOffsets.push_back(at);
      at += length;
    }
    // Each frame counts as 1,024 samples: 4,000 frames at 44,100 Hz come to about 92.9 s.
    if (s.sampleRate) seconds = double(s.frameOffsets.size()) * 1024.0 / s.sampleRate;
  } else if (h && std::memcmp(h, "ADIF", 4) == 0) {
    s.header = AacHeader::kAdif;
    if (const uint8_t* a = reader.Peek(s.dataStart, 17)) {
      const uint8_t* b = (a[4] & 0x80) ? a + 9 : a;
      s.bitRate = uint32_t(b[4] & 15) << 19 | uint32_t(b[5]) << 11 | uint32_t(b[6]) << 3 | uint32_t(b[7]) >> 5;
    }
    seconds = double(fileSize) * 8 / (s.bitRate ? s.bitRate : kAssumedBitRate) + 0.5;
  } else {
    seconds = double(fileSize) * 8 / kAssumedBitRate + 0.5;
  }
  s.lengthMs = int64_t(seconds * 1000);
  return s;
}

}  // namespace cz::engine
