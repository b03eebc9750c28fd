#include "engine/output/wave_out.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/output/sinks/audio_sink.h"
#include "base/text.h"
#include "platform/tick.h"

namespace cz::engine {
namespace {

class WaveOutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OpenDevice(MakeWaveOutDevice(u"null:0")), kOk); }
  Result OpenDevice(std::unique_ptr<IWaveOutDevice> device) {
    if (device_) device_->Close();
    device_ = std::move(device);
    return device_->Open({8000, 1, 16}, [this](WaveHeader* h) {
      std::lock_guard hold(m_);
      done_.push_back(h);
      cv_.notify_all();
    });
  }
  void TearDown() override { device_->Close(); }
  WaveHeader* Header(size_t bytes) {
    blocks_.emplace_back(bytes, 0);
    headers_.push_back(std::make_unique<WaveHeader>());
    headers_.back()->data = blocks_.back().data();
    headers_.back()->length = static_cast<uint32_t>(bytes);
    return headers_.back().get();
  }
  std::vector<WaveHeader*> WaitDone(size_t n) {
    std::unique_lock lk(m_);
    cv_.wait_for(lk, std::chrono::seconds(10), [&] { return done_.size() >= n; });
    return done_;
  }

  std::unique_ptr<IWaveOutDevice> device_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<WaveHeader*> done_;
  std::vector<std::vector<uint8_t>> blocks_;
  std::vector<std::unique_ptr<WaveHeader>> headers_;
};

TEST_F(WaveOutTest, BlocksCompleteInOrderOnceAllTheirSoundHasPlayed) {
  WaveHeader* a = Header(16000);
  WaveHeader* b = Header(3);  // one frame and a stray byte
  WaveHeader* c = Header(0);
  for (WaveHeader* h : {a, b, c}) ASSERT_EQ(device_->Write(h), kOk);
  EXPECT_EQ(WaitDone(3), (std::vector<WaveHeader*>{a, b, c}));
  uint64_t position = 0;
  ASSERT_TRUE(device_->GetPosition(position));
  EXPECT_EQ(position, 16002u);
  EXPECT_TRUE(a->flags & WaveHeader::kDone);
}

TEST_F(WaveOutTest, APausedDeviceHoldsItsBlocksUntilResetReturnsThem) {
  ASSERT_EQ(device_->Pause(), kOk);
  WaveHeader* a = Header(800);
  ASSERT_EQ(device_->Write(a), kOk);
  SleepMs(30);
  EXPECT_TRUE(WaitDone(0).empty());
  ASSERT_EQ(device_->Reset(), kOk);  // returns only after the callback ran
  {
    std::lock_guard hold(m_);
    EXPECT_EQ(done_, (std::vector<WaveHeader*>{a}));
  }
  uint64_t position = 1;
  ASSERT_TRUE(device_->GetPosition(position));
  EXPECT_EQ(position, 0u);
  // Still paused after the reset; playing again completes new blocks.
  WaveHeader* b = Header(800);
  ASSERT_EQ(device_->Write(b), kOk);
  ASSERT_EQ(device_->Restart(), kOk);
  EXPECT_EQ(WaitDone(2).back(), b);
}

TEST_F(WaveOutTest, ThePacedPositionMovesBetweenTheSinksWakesAndStandsStillWhenPaused) {
  // The paced sink sleeps for long stretches; the position must not stand still meanwhile.
  ASSERT_EQ(OpenDevice(MakeWaveOutDevice(u"null:1")), kOk);
  WaveHeader* a = Header(16000);  // one second
  ASSERT_EQ(device_->Write(a), kOk);
  SleepMs(300);
  uint64_t before = 0, after = 0;
  ASSERT_TRUE(device_->GetPosition(before));
  SleepMs(40);
  ASSERT_TRUE(device_->GetPosition(after));
  EXPECT_GT(after, before);
  EXPECT_LE(after, 16000u);
  ASSERT_EQ(device_->Pause(), kOk);
  SleepMs(40);  // the device's thread pauses the sink
  ASSERT_TRUE(device_->GetPosition(before));
  SleepMs(60);
  ASSERT_TRUE(device_->GetPosition(after));
  EXPECT_EQ(after, before);
  // A reset while the sink sleeps returns the block at once rather than after the sleep.
  ASSERT_EQ(device_->Reset(), kOk);
  EXPECT_EQ(WaitDone(1), (std::vector<WaveHeader*>{a}));
}

// A sink whose disk fills up after its first piece.
class FillingSink final : public IAudioSink {
 public:
  Result Open(const PcmFormat&) override { return kOk; }
  void Close() override {}
  Result Write(const uint8_t*, uint32_t frames) override {
    if (written_ > 0) return kWriteFileFailed;
    written_ += frames;
    return kOk;
  }
  uint64_t HeardFrames() override { return written_; }
  void WaitHeard(uint32_t) override {}
  void SetPaused(bool) override {}
  void Drop() override { written_ = 0; }
  std::u16string Name() const override { return u"filling"; }
  std::u16string Failure() const override { return u"no space left on filling"; }

 private:
  uint64_t written_ = 0;
};

TEST_F(WaveOutTest, ASinkThatCannotWriteGivesEveryBlockBackAndTakesNoMore) {
  ASSERT_EQ(OpenDevice(std::make_unique<CWaveOut>(std::make_unique<FillingSink>(), false)), kOk);
  std::vector<WaveHeader*> written;
  ASSERT_EQ(device_->Pause(), kOk);  // all three queued before the first fails
  for (int i = 0; i < 3; ++i) {
    written.push_back(Header(16000));
    ASSERT_EQ(device_->Write(written.back()), kOk);
  }
  ASSERT_EQ(device_->Restart(), kOk);
  // Before, the frames the sink refused were counted as played and never heard: the blocks
  // stayed queued for ever and the device's thread spun.
  EXPECT_EQ(WaitDone(3), written);
  EXPECT_EQ(device_->Failure(), u"no space left on filling");
  EXPECT_NE(device_->Write(Header(100)), kOk);
}

// A sound server holding a write, as PulseAudio's plugin does while its stream starts.
class HeldSink final : public IAudioSink {
 public:
  Result Open(const PcmFormat&) override { return kOk; }
  void Close() override { Release(); }
  Result Write(const uint8_t*, uint32_t frames) override {
    std::unique_lock lk(m_);
    ++writes_;
    cv_.notify_all();
    cv_.wait(lk, [this] { return released_; });
    frames_ += frames;
    return kOk;
  }
  uint64_t HeardFrames() override {
    std::lock_guard lk(m_);
    return frames_;
  }
  void WaitHeard(uint32_t) override { SleepMs(1); }
  void SetPaused(bool) override {}
  void Drop() override {
    std::lock_guard lk(m_);
    ++drops_;
    frames_ = 0;
  }
  std::u16string Name() const override { return u"held"; }

  void WaitForWrite() {
    std::unique_lock lk(m_);
    cv_.wait_for(lk, std::chrono::seconds(10), [this] { return writes_ > 0; });
  }
  void Release() {
    std::lock_guard lk(m_);
    released_ = true;
    cv_.notify_all();
  }
  int Drops() {
    std::lock_guard lk(m_);
    return drops_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool released_ = false;
  int writes_ = 0, drops_ = 0;
  uint64_t frames_ = 0;
};

TEST_F(WaveOutTest, AResetGivesTheBlocksBackWithoutWaitingForAWriteTheSinkHolds) {
  auto sink = std::make_unique<HeldSink>();
  HeldSink& held = *sink;
  ASSERT_EQ(OpenDevice(std::make_unique<CWaveOut>(std::move(sink), false)), kOk);
  WaveHeader* a = Header(1600);
  ASSERT_EQ(device_->Write(a), kOk);
  held.WaitForWrite();
  ASSERT_EQ(device_->Reset(), kOk);  // the sink still holds the write
  {
    std::lock_guard hold(m_);
    EXPECT_EQ(done_, (std::vector<WaveHeader*>{a}));
  }
  // What comes next is played once the sink lets go, after what it held was dropped.
  WaveHeader* b = Header(1600);
  ASSERT_EQ(device_->Write(b), kOk);
  held.Release();
  EXPECT_EQ(WaitDone(2).back(), b);
  EXPECT_EQ(held.Drops(), 1);
  uint64_t position = 0;
  ASSERT_TRUE(device_->GetPosition(position));
  EXPECT_EQ(position, 1600u);
}

TEST(WaveOutChoice, TheSinkIsChosenByName) {
  std::u16string error;
  for (const char16_t* ok : {u"null", u"null:0", u"NULL:25", u"alsa", u"alsa:hw:0,0", u"wav:/tmp/x.wav"})
    EXPECT_NE(MakeWaveOutDevice(ok, &error), nullptr) << cz::Utf16ToUtf8(ok);
  for (const char16_t* bad : {u"null:fast", u"wav:", u"pulse", u""}) {
    error.clear();
    EXPECT_EQ(MakeWaveOutDevice(bad, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace cz::engine
