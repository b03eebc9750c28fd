// The compressed decoders inside the engine, through a device the test plays by hand: a seek while
// paused leaves no old sound behind, a format change in the middle of an MP3 reopens the output,
// and pause, resume and volume answer in the wrong state.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "decoder_fixtures.h"
#include "fake_wave_device.h"
#include "engine/core/engine.h"
#include "engine/decoders/decoder_registry.h"
#include "engine/engine_result.h"
#include "base/text.h"
#include "test_support.h"

namespace cz::engine::test {
namespace {

class CompressedEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTools({"sox", "lame", "mpg123", "oggenc", "oggdec", "flac"})) GTEST_SKIP() << "encoders missing";
    EngineOptions options;
    options.makeDevice = [this] {
      auto d = std::make_unique<FakeWaveDevice>(log_);
      device_ = d.get();
      return d;
    };
    engine_ = Ref<CVAradov>(new CVAradov(std::move(options)));
    engine_->Init();
  }
  void TearDown() override {
    if (engine_) engine_->Stop();
    engine_.Reset();
  }
  // Polls cond for up to 20 s.
  static bool Eventually(const std::function<bool()>& cond) {
    for (int i = 0; i < 20000; ++i) {
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
  }
  bool PlayToEnd() {
    return Eventually([&] {
      if (device_) device_->PlayAll();
      return engine_->GetState() == kStateStopped;
    });
  }
  // The samples of the blocks written since the last flush before the song ended.
  std::vector<int16_t> LastStretch() {
    std::lock_guard hold(log_.m);
    int last = -1;
    for (const auto& w : log_.written) last = std::max(last, w.generation);
    std::vector<int16_t> all;
    for (const auto& w : log_.written)
      if (w.generation == last) {
        std::vector<int16_t> s = w.Samples();
        all.insert(all.end(), s.begin(), s.end());
      }
    return all;
  }

  cz::test::TempDir dir_;
  FakeDeviceLog log_;
  FakeWaveDevice* device_ = nullptr;
  Ref<CVAradov> engine_;
};

TEST_F(CompressedEngineTest, ASeekWhilePausedLeavesNoOldSound) {
  ASSERT_TRUE(Make("cd " + Quote(dir_.path()) +
                   " && sox -n -r 44100 -c 2 -b 16 src.wav synth 4 sine 200-5000 gain -4"
                   " && lame --quiet -b 128 src.wav s.mp3 && mpg123 -q --no-gapless -w s.mp3.wav s.mp3"
                   " && oggenc -Q src.wav -o s.ogg && oggdec -Q s.ogg -o s.ogg.wav"
                   " && flac -s -f src.wav -o s.flac && cp src.wav s.flac.wav"));
  for (const char* name : {"s.mp3", "s.ogg", "s.flac"}) {
    SCOPED_TRACE(name);
    {
      std::lock_guard hold(log_.m);
      log_.written.clear();
    }
    ASSERT_EQ(engine_->PlayFile(PathFromNative(dir_.File(name))), kOk);
    // Nothing plays yet: the decoder fills the output and waits.
    ASSERT_TRUE(Eventually([&] {
      std::lock_guard hold(log_.m);
      return log_.written.size() >= 2;
    }));
    ASSERT_EQ(engine_->Pause(), kOk);
    ASSERT_EQ(engine_->Seek(2500), kOk);
    EXPECT_EQ(engine_->GetPosition(), 2500);
    ASSERT_EQ(engine_->Resume(), kOk);
    ASSERT_TRUE(PlayToEnd());
    const std::vector<int16_t> ours = LastStretch(), ref = SoxSamples(dir_.File(std::string(name) + ".wav"));
    const size_t from = 2500 * 44100 / 1000 * 2;
    ASSERT_GT(ref.size(), from);
    // As long as the rest of the song from the seek: no old block came before it.
    EXPECT_EQ(ours.size(), ref.size() - from);
    // The resume fades in; past the fade the sound is the song's from 2.5 s.
    const size_t fade = 44100;
    ASSERT_GT(ours.size(), fade);
    EXPECT_GE(SnrDb(std::vector<int16_t>(ours.begin() + fade, ours.end()), ref, from + fade), 60);
  }
}

TEST_F(CompressedEngineTest, AnMp3WhoseRateChangesReopensTheOutputAndGoesOn) {
  ASSERT_TRUE(
      Make("cd " + Quote(dir_.path()) +
           " && sox -n -r 44100 -c 2 -b 16 a.wav synth 1 sine 440 && sox -n -r 22050 -c 1 -b 16 b.wav synth 1 sine 330"
           " && lame --quiet -b 128 -t a.wav a.mp3 && lame --quiet -b 32 -t b.wav b.mp3 && cat a.mp3 b.mp3 > ab.mp3"));
  ASSERT_EQ(engine_->PlayFile(PathFromNative(dir_.File("ab.mp3"))), kOk);
  ASSERT_TRUE(PlayToEnd());
  std::lock_guard hold(log_.m);
  size_t first = 0, second = 0;
  for (const auto& w : log_.written) {
    if (w.format == PcmFormat{44100, 2, 16}) first += w.bytes.size() / 4;
    if (w.format == PcmFormat{22050, 1, 16}) second += w.bytes.size() / 2;
  }
  // Each second plus the encoder's delay and padding, a few frames.
  EXPECT_NEAR(double(first), 44100, 1152 * 3);
  EXPECT_NEAR(double(second), 22050, 576 * 3);
  ASSERT_GE(log_.opens.size(), 2u);
  EXPECT_EQ(log_.opens.back(), (PcmFormat{22050, 1, 16}));
}

TEST_F(CompressedEngineTest, PauseResumeAndVolumeAnswerTheWrongStateWith2012) {
  ASSERT_TRUE(
      Make("cd " + Quote(dir_.path()) + " && sox -n -r 44100 -c 2 -b 16 a.wav synth 2 sine 440 && flac -s a.wav"));
  Ref<IMediaDecode> decoder = DefaultDecoders().CreateFor(u"x.flac");
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->PauseDecoding(), kNoDecoder);
  EXPECT_EQ(decoder->ResumeDecoding(), kNoDecoder);
  EXPECT_EQ(decoder->SetLevel(50, 0), kNoDecoder);
  EXPECT_EQ(decoder->SeekDecoding(1234), kOk);
  EXPECT_EQ(decoder->GetPlayPosition(), 1234);

  ASSERT_EQ(engine_->PlayFile(PathFromNative(dir_.File("a.flac"))), kOk);
  Ref<IMediaDecode> playing = engine_->GetDecoder();
  ASSERT_TRUE(playing);
  EXPECT_EQ(playing->ResumeDecoding(), kNoDecoder);
  EXPECT_EQ(playing->PauseDecoding(), kOk);
  EXPECT_EQ(playing->PauseDecoding(), kNoDecoder);
  EXPECT_EQ(playing->ResumeDecoding(), kOk);
  EXPECT_EQ(playing->SetLevel(50, 0), kOk);
  ASSERT_TRUE(PlayToEnd());
}

}  // namespace
}  // namespace cz::engine::test
