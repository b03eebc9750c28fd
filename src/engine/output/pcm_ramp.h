// In-place sample arithmetic on interleaved PCM: fades and channel levels. 8-bit samples are
// unsigned around 128, so they are scaled around that midpoint.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/output/pcm_format.h"

namespace cz::engine {

// Frame by frame while pos < len: sample × pos ÷ len, then pos + 1. Later frames are unchanged.
void FadeIn(uint8_t* data, size_t bytes, const PcmFormat& f, uint32_t& pos, uint32_t len);
// Frame by frame while pos > 0: sample × pos ÷ len, then pos − 1; once pos is 0 the rest is silence.
void FadeOut(uint8_t* data, size_t bytes, const PcmFormat& f, uint32_t& pos, uint32_t len);
// Channel levels 0..65535: the first channel (and a mono one) by left, the second by right.
void ScaleLevels(uint8_t* data, size_t bytes, const PcmFormat& f, uint32_t left, uint32_t right);

}  // namespace cz::engine
