/*
 * Scales interleaved 8-bit and 16-bit PCM in place. ScaleSample multiplies one sample by num ÷
 * den, and ScaleFrame applies that to each channel of one frame. FadeIn, FadeOut and ScaleLevels
 * walk whole frames and call these two. The fades keep their progress in the caller's pos, so one
 * fade can run across several blocks. EncodeWaveFormat writes the format description byte by byte,
 * least significant byte first.
 */
#include "engine/output/pcm_ramp.h"

#include <cstring>

namespace cz::engine {
namespace {

// A 16-bit sample is rebuilt from two little-endian bytes and the product is truncated toward
// zero: -1000 × 1 ÷ 2 gives -500.
inline void ScaleSample(uint8_t* p, int bits, int64_t num, int64_t den) {
  if (bits == 16) {
    const auto s = static_cast<int16_t>(p[0] | (p[1] << 8));
    const auto v = static_cast<int16_t>(s * num / den);
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  } else {
    *p = static_cast<uint8_t>(128 + (static_cast<int>(*p) - 128) * num / den);
  }
}

inline void ScaleFrame(uint8_t* frame, const PcmFormat& f, int64_t num, int64_t den) {
  const int bytes = f.bitsPerSample / 8;
  for (int c = 0; c < f.channels; ++c) ScaleSample(frame + c * bytes, f.bitsPerSample, num, den);
}

// Any other sample width, or zero channels, leaves the data untouched in every caller.
bool Fadeable(const PcmFormat& f) { return (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.channels > 0; }

}  // namespace

void FadeIn(uint8_t* data, size_t bytes, const PcmFormat& f, uint32_t& pos, uint32_t len) {
  if (!Fadeable(f) || len == 0) return;
  const size_t align = f.BlockAlign();
  // A trailing partial frame is skipped. Each frame's scale is pos ÷ len, so a fade starting at
  // pos 0 makes its first frame silent.
  for (size_t at = 0; at + align <= bytes && pos < len; at += align, ++pos) ScaleFrame(data + at, f, pos, len);
}

void FadeOut(uint8_t* data, size_t bytes, const PcmFormat& f, uint32_t& pos, uint32_t len) {
  if (!Fadeable(f) || len == 0) return;
  const size_t align = f.BlockAlign();
  size_t at = 0;
  for (; at + align <= bytes && pos > 0; at += align, --pos) ScaleFrame(data + at, f, pos, len);
  // Once the fade reaches 0, everything after it, including a partial frame, becomes silence: 128
  // for 8-bit samples and 0 for 16-bit ones.
  if (pos == 0 && at < bytes) std::memset(data + at, f.bitsPerSample == 8 ? 128 : 0, bytes - at);
}

void ScaleLevels(uint8_t* data, size_t bytes, const PcmFormat& f, uint32_t left, uint32_t right) {
  // When both levels are at full scale the pass is skipped. Only the first two channels are ever
  // scaled.
  if (!Fadeable(f) || (left >= 65535 && right >= 65535)) return;
  const int sampleBytes = f.bitsPerSample / 8;
  const size_t align = f.BlockAlign();
  for (size_t at = 0; at + align <= bytes; at += align) {
    ScaleSample(data + at, f.bitsPerSample, left, 65535);
    if (f.channels > 1) ScaleSample(data + at + sampleBytes, f.bitsPerSample, right, 65535);
  }
}

std::array<uint8_t, 18> EncodeWaveFormat(const PcmFormat& f) {
  std::array<uint8_t, 18> r{};
  auto put16 = [&](int at, uint32_t v) {
    r[at] = v & 0xFF;
    r[at + 1] = (v >> 8) & 0xFF;
  };
  auto put32 = [&](int at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  put16(0, 1);
  put16(2, f.channels);
  put32(4, f.sampleRate);
  put32(8, f.BytesPerSecond());
  put16(12, f.BlockAlign());
  put16(14, f.bitsPerSample);
  put16(16, 0);
  return r;
}

}  // namespace cz::engine
