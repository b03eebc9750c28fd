/*
 * Checks the PCM helpers that fade and scale samples in place, including 8-bit audio, whose
 * silence is 128.
 */
#include "engine/output/pcm_ramp.h"

#include <gtest/gtest.h>

#include <vector>

namespace cz::engine {
namespace {

TEST(PcmRamp, EightBitSoundFadesAroundItsMidpoint) {
  const PcmFormat mono8{8000, 1, 8};
  std::vector<uint8_t> block(8, 228);  // 100 above the midpoint
  uint32_t pos = 4;
  // The offset from 128 steps down by a quarter per frame: 100, 75, 50, 25, then 0 for the rest of
  // the block.
  FadeOut(block.data(), block.size(), mono8, pos, 4);
  EXPECT_EQ(block, (std::vector<uint8_t>{228, 203, 178, 153, 128, 128, 128, 128}));
  std::vector<uint8_t> low(3, 28);  // 100 below
  pos = 0;
  // From pos 0 over 2 frames the offset grows 0, 50, 100, so the last sample is left as it was.
  FadeIn(low.data(), low.size(), mono8, pos, 2);
  EXPECT_EQ(low, (std::vector<uint8_t>{128, 78, 28}));
}

TEST(PcmRamp, LevelsScaleEachChannelOnItsOwn) {
  const PcmFormat stereo16{44100, 2, 16};
  std::vector<int16_t> frames = {20000, -20000, 1000, 1000};
  // A left level of 32767 out of 65535 scales 20000 to 9999 and 1000 to 499, rounding down; a
  // right level of 0 gives silence, which is 128 for 8-bit.
  ScaleLevels(reinterpret_cast<uint8_t*>(frames.data()), frames.size() * 2, stereo16, 65535 / 2, 0);
  EXPECT_EQ(frames, (std::vector<int16_t>{9999, 0, 499, 0}));
  const PcmFormat stereo8{8000, 2, 8};
  std::vector<uint8_t> bytes = {228, 28};
  ScaleLevels(bytes.data(), bytes.size(), stereo8, 0, 65535);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{128, 28}));
}

}  // namespace
}  // namespace cz::engine
