// libmad's 28-bit fixed-point samples to 16 bits: noise-shaped, triangular dither. The state
// belongs to one channel of one decoder, so two streams never disturb each other's noise.
#pragma once
#include <mad.h>

#include <cstdint>

namespace cz::engine {

struct DitherState {
  int64_t error[3] = {0, 0, 0};
  uint32_t random = 0;
};

inline int16_t LinearDither(mad_fixed_t value, DitherState& d) {
  constexpr int kDropped = MAD_F_FRACBITS + 1 - 16;  // 13 bits
  constexpr int64_t kMask = (int64_t{1} << kDropped) - 1;
  constexpr int64_t kMax = MAD_F_ONE - 1;
  constexpr int64_t kMin = -MAD_F_ONE;
  int64_t sample = value;
  sample += d.error[0] - d.error[1] + d.error[2];
  d.error[2] = d.error[1];
  d.error[1] = d.error[0] / 2;
  int64_t out = sample + (int64_t{1} << (kDropped - 1));
  const uint32_t next = d.random * 1664525u + 1013904223u;
  out += static_cast<int64_t>(next & kMask) - static_cast<int64_t>(d.random & kMask);
  d.random = next;
  if (out > kMax) {
    out = kMax;
    if (sample > kMax) sample = kMax;
  } else if (out < kMin) {
    out = kMin;
    if (sample < kMin) sample = kMin;
  }
  out &= ~kMask;
  d.error[0] = sample - out;
  return static_cast<int16_t>(out >> kDropped);
}

}  // namespace cz::engine
