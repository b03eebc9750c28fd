/*
 * Tests CMOSoundCard against a FakeWaveDevice whose blocks play only when the test calls Complete,
 * with buffers drawn from a CMemAllocator pool. The cases cover how much sound the card queues
 * ahead before a write blocks, the half-second fades around a pause, blocks held while paused,
 * flushing, refused writes, and how volume and balance become device levels. Samples are 16-bit
 * stereo at 44100 Hz, so one second is 176400 bytes.
 */
#include "engine/output/sound_card.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine/buffers/pcm_block.h"
#include "engine/engine_result.h"
#include "fake_wave_device.h"
#include "platform/tick.h"

namespace cz::engine {
namespace {

using test::FakeDeviceLog;
using test::FakeWaveDevice;

constexpr uint32_t kRate = 44100;
constexpr uint32_t kFrameBytes = 4;  // stereo 16-bit
// Half a second in frames, 22050; the fades are checked against this length.
constexpr uint32_t kFade = kRate / 2;

// Copies one channel's sample of a frame out, with no alignment assumption about data.
int16_t SampleAt(const uint8_t* data, size_t frame, int channel = 0) {
  int16_t s;
  std::memcpy(&s, data + frame * kFrameBytes + channel * 2, 2);
  return s;
}

class SoundCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = std::make_unique<FakeWaveDevice>(log_);
    // Kept before the device moves into the card, which owns it from then on; device_ stays valid
    // while card_ lives.
    device_ = device.get();
    card_ = Ref<CMOSoundCard>(new CMOSoundCard(std::move(device)));
    ASSERT_EQ(card_->OpenFormat(kRate, 2, 16), kOk);
  }

  // A block of frames frames whose every sample is value.
  Ref<IFBuffer> Block(uint32_t frames, int16_t value = 10000) {
    Ref<IFBuffer> b = pool_->GetBuffer(frames * kFrameBytes);
    // Two samples per frame, both set to value.
    for (uint32_t i = 0; i < frames * 2; ++i) std::memcpy(b->GetData() + i * 2, &value, 2);
    b->SetSize(frames * kFrameBytes);
    return b;
  }
  size_t Written() {
    std::lock_guard hold(log_.m);
    return log_.written.size();
  }
  const uint8_t* Pending(size_t i) {
    std::lock_guard hold(log_.m);
    return log_.pending.at(i)->data;
  }
  bool Paused() {
    std::lock_guard hold(log_.m);
    return log_.paused;
  }

  FakeDeviceLog log_;
  FakeWaveDevice* device_ = nullptr;
  Ref<CMemAllocator> pool_{new CMemAllocator};
  Ref<CMOSoundCard> card_;
};

// Reopening the same format opens nothing new; a new format closes the device and opens it once
// more.
TEST_F(SoundCardTest, ReopeningTheSameFormatKeepsTheDevice) {
  EXPECT_EQ(card_->OpenFormat(kRate, 2, 16), kOk);
  EXPECT_EQ(log_.opens.size(), 1u);
  EXPECT_EQ(card_->OpenFormat(22050, 1, 8), kOk);
  EXPECT_EQ(log_.opens.size(), 2u);
  EXPECT_EQ(log_.closes, 1);
}

TEST_F(SoundCardTest, ASecondOneSecondBlockWaitsUntilTheFirstHasPlayed) {
  // The first second fills what the card keeps queued, so the second write blocks until one block
  // completes.
  ASSERT_EQ(card_->WriteBlock(Block(kRate).get()), kOk);
  std::atomic<bool> secondDone{false};
  std::thread writer([&] {
    card_->WriteBlock(Block(kRate).get());
    secondDone = true;
  });
  SleepMs(100);
  EXPECT_FALSE(secondDone);
  EXPECT_EQ(Written(), 1u);
  device_->Complete(1);
  writer.join();
  EXPECT_EQ(Written(), 2u);
  EXPECT_TRUE(card_->HasQueued());
  device_->Complete(1);
  // HasQueued turns false once every block handed over has completed.
  EXPECT_FALSE(card_->HasQueued());
}

TEST_F(SoundCardTest, AFullQueueWakesTheWriterOnlyOnceAQuarterSecondIsFree) {
  // Ten blocks of 100 ms fill the second the card keeps ahead.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(card_->WriteBlock(Block(kRate / 10).get()), kOk);
  std::atomic<bool> written{false};
  std::thread writer([&] {
    card_->WriteBlock(Block(kRate / 10).get());
    written = true;
  });
  // After one and then two 100 ms blocks play, 100 and 200 ms are free, under a quarter second, so
  // the writer still waits; the third block frees 300 ms and lets it in.
  for (int played = 1; played <= 2; ++played) {
    device_->Complete(1);
    SleepMs(50);
    EXPECT_FALSE(written) << played << " blocks played";
  }
  device_->Complete(1);
  writer.join();
  EXPECT_EQ(Written(), 11u);
}

TEST_F(SoundCardTest, PauseFadesQueuedSoundThenPausesAfterTheRampAndHoldsLaterBlocks) {
  // 13230 frames.
  const uint32_t ms300 = kRate * 3 / 10;
  ASSERT_EQ(card_->WriteBlock(Block(ms300).get()), kOk);
  card_->SetPaused(true);
  // The queued 300 ms are faded in place from full level.
  const uint8_t* first = Pending(0);
  EXPECT_EQ(SampleAt(first, 0), 10000);
  // The gain falls from 1 by 1/22050 per frame: frame 100 keeps (22050 - 100) / 22050 of 10000.
  EXPECT_EQ(SampleAt(first, 100, 1), 10000 * int64_t(kFade - 100) / kFade);
  EXPECT_EQ(SampleAt(first, ms300 - 1), 10000 * int64_t(kFade - (ms300 - 1)) / kFade);

  // The next 300 ms continue the ramp to zero; the device pauses once that block has played.
  ASSERT_EQ(card_->WriteBlock(Block(ms300).get()), kOk);
  const uint8_t* second = Pending(1);
  // 8820 frames of the ramp remain, so the second block starts at 10000 × 8820 / 22050 = 4000 and
  // is silent from frame 8820 on.
  const uint32_t rest = kFade - ms300;
  EXPECT_EQ(SampleAt(second, 0), 10000 * int64_t(rest) / kFade);
  EXPECT_EQ(SampleAt(second, rest), 0);
  EXPECT_EQ(SampleAt(second, ms300 - 1, 1), 0);
  device_->Complete(1);
  // The device pauses only once the block that ends the ramp has played.
  EXPECT_FALSE(Paused());
  device_->Complete(1);
  EXPECT_TRUE(Paused());

  // Blocks written while paused stay with the output.
  ASSERT_EQ(card_->WriteBlock(Block(ms300).get()), kOk);
  // Still two: the new block is held rather than handed to the device, and nothing counts as
  // queued.
  EXPECT_EQ(Written(), 2u);
  EXPECT_FALSE(card_->HasQueued());

  // Resuming hands them over with a half-second fade-in and restarts the device.
  card_->SetPaused(false);
  EXPECT_FALSE(Paused());
  ASSERT_EQ(Written(), 3u);
  const uint8_t* resumed = Pending(0);
  EXPECT_EQ(SampleAt(resumed, 0), 0);
  // The fade-in starts at 0, and frame 1000 carries 10000 × 1000 / 22050, which is 453.
  EXPECT_EQ(SampleAt(resumed, 1000), 10000 * 1000 / int64_t(kFade));
  // The ramp goes on into the next block and then leaves the sound alone.
  ASSERT_EQ(card_->WriteBlock(Block(ms300).get()), kOk);
  const uint8_t* after = Pending(1);
  // The next block picks up the ramp at frame 13230, giving 6000, and reaches the full 10000 at
  // its frame 8820, where the half second ends.
  EXPECT_EQ(SampleAt(after, 0), 10000 * int64_t(ms300) / kFade);
  EXPECT_EQ(SampleAt(after, kFade - ms300), 10000);
}

TEST_F(SoundCardTest, FlushReturnsHeldAndQueuedBlocksToThePool) {
  // CreatedCount is global, so only buffers created after this point are compared with the pool.
  const uint64_t created = CMemAllocator::CreatedCount();
  ASSERT_EQ(card_->WriteBlock(Block(kRate / 4).get()), kOk);
  card_->SetPaused(true);
  // 11025 frames of ramp went into the first block; the other 11025 end in this one.
  ASSERT_EQ(card_->WriteBlock(Block(kRate).get()), kOk);  // the ramp ends here
  device_->Complete(2);
  ASSERT_TRUE(Paused());
  ASSERT_EQ(card_->WriteBlock(Block(kRate / 4).get()), kOk);  // held
  card_->Flush();
  EXPECT_EQ(log_.resets, 1);
  // Every buffer made in this test is back in the pool after the flush.
  EXPECT_EQ(pool_->PooledCount(), CMemAllocator::CreatedCount() - created);
  EXPECT_FALSE(card_->HasQueued());
}

TEST_F(SoundCardTest, StoppingWhilePausedLeavesTheDeviceReadyForTheNextSong) {
  ASSERT_EQ(card_->WriteBlock(Block(kRate).get()), kOk);
  card_->SetPaused(true);
  device_->Complete(1);
  ASSERT_TRUE(Paused());
  card_->StopOutput();
  // StopOutput restarts a paused device, and the next block goes out at full level.
  EXPECT_FALSE(Paused());
  ASSERT_EQ(card_->WriteBlock(Block(100).get()), kOk);
  EXPECT_EQ(SampleAt(Pending(0), 0), 10000);  // no fade left over
}

TEST_F(SoundCardTest, ARefusedBlockIsGivenUpAndLeavesRoom) {
  const uint64_t created = CMemAllocator::CreatedCount();
  log_.refuseWrites = true;
  // A refused block returns kWriteBlockFailed, and its buffer goes back to the pool.
  EXPECT_EQ(card_->WriteBlock(Block(kRate).get()), kWriteBlockFailed);
  // Would wait for ever if the refused second were still counted.
  EXPECT_EQ(card_->WriteBlock(Block(kRate).get()), kWriteBlockFailed);
  EXPECT_EQ(pool_->PooledCount(), CMemAllocator::CreatedCount() - created);
  EXPECT_FALSE(card_->HasQueued());
}

TEST_F(SoundCardTest, PlayedTimeComesFromTheDevicePosition) {
  ASSERT_EQ(card_->WriteBlock(Block(kRate / 2).get()), kOk);
  device_->Complete(1);
  // 88200 bytes played at 176400 bytes per second give 500 ms.
  EXPECT_EQ(card_->GetPlayedTime(), 500);
}

TEST(SoundCardLevels, VolumeAndBalanceMapToChannelLevels) {
  struct Case {
    int volume, balance;
    uint32_t left, right;
  } cases[] = {
      {100, 0, 65535, 65535}, {100, 100, 0, 65535}, {100, 50, 32767, 65535},
      {50, -100, 65535, 0},   {0, 30, 0, 0},        {50, 0, 32767, 32767},
  };
  for (const Case& c : cases) {
    // The left level is in the low 16 bits and the right in the high. Volume 100 maps to 65535 and
    // 50 to 32767; a positive balance lowers the left (50 halves it, 100 silences it), and a
    // negative balance lowers the right.
    const uint32_t levels = CMOSoundCard::LevelsFor(c.volume, c.balance);
    EXPECT_EQ(levels & 0xFFFF, c.left) << c.volume << "/" << c.balance;
    EXPECT_EQ(levels >> 16, c.right) << c.volume << "/" << c.balance;
  }
}

TEST_F(SoundCardTest, VolumeLevelsReachTheDevice) {
  ASSERT_EQ(card_->SetVolumeLevels(100, 100), kOk);
  // Full volume with balance 100: left 0, and right 65535 in the high half.
  EXPECT_EQ(log_.levels, 65535u << 16);
}

}  // namespace
}  // namespace cz::engine
