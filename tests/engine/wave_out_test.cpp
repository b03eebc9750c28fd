#include "engine/output/wave_out.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/text.h"
#include "platform/tick.h"

namespace cz::engine {
namespace {

class WaveOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeWaveOutDevice(u"null:0");
    ASSERT_EQ(device_->Open({8000, 1, 16}, [this](WaveHeader* h) {
      std::lock_guard hold(m_);
      done_.push_back(h);
      cv_.notify_all();
    }), kOk);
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
