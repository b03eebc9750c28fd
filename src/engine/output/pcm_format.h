// The format of the PCM the engine plays: interleaved 8-bit unsigned or 16-bit signed little-endian.
#pragma once
#include <array>
#include <cstdint>

namespace cz::engine {

struct PcmFormat {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  uint16_t bitsPerSample = 0;

  uint32_t BlockAlign() const { return channels * (bitsPerSample / 8u); }
  uint32_t BytesPerSecond() const { return BlockAlign() * sampleRate; }
  bool operator==(const PcmFormat&) const = default;
};

// The 18-byte little-endian PCM description a wave device and a WAV file's "fmt " chunk carry:
// tag 1, channels, rate, bytes per second, block align, bits, extra size 0.
std::array<uint8_t, 18> EncodeWaveFormat(const PcmFormat& f);

}  // namespace cz::engine
