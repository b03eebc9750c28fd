// WAV and raw files made by sox, played through the engine into the WAV recorder and read back
// by sox: the samples must come out exactly as they went in.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/playback_watcher.h"
#include "base/text.h"
#include "test_support.h"

namespace cz::engine {
namespace {

using cz::test::CliPath;
using cz::test::ReadFileBytes;
using cz::test::RunCommand;

// Every test makes its songs with sox and reads the engine's output back with sox, so each one
// needs sox on the path.
class WavPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The exit status of `sox --version` is all that is checked; with its output discarded, a
    // missing sox only skips the test instead of failing it.
    if (RunCommand("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  }
  // Writes a WAV of two sines at 440 and 660 Hz, 3 dB down, lasting seconds (1.3 unless given).
  // 8-bit files are written unsigned and wider ones signed, since 8-bit WAV samples are unsigned.
  std::string Make(const std::string& name, int rate, int channels, int bits, const char* seconds = "1.3") {
    const std::string path = dir_.File(name);
    const std::string cmd = "sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b " +
                            std::to_string(bits) + " -e " + (bits == 8 ? "unsigned" : "signed") + " '" + path +
                            "' synth " + seconds + " sine 440 sine 660 gain -3";
    EXPECT_EQ(RunCommand(cmd), 0) << cmd;
    return path;
  }
  // The samples of a sound file as sox reads them.
  std::string Samples(const std::string& path, const std::string& effects = "") {
    std::string out;
    // `-t raw -` sends headerless samples to standard output, captured in out. This lets two files
    // be compared sample for sample whatever their headers look like; effects such as `trim` run
    // on the way.
    EXPECT_EQ(RunCommand("sox '" + path + "' -t raw - " + effects, &out), 0) << path;
    return out;
  }
  int Decode(const std::string& in, const std::string& out, const std::string& extra = "",
             std::string* said = nullptr) {
    // Runs the CLI's decode and returns its exit status. `2>&1` puts error messages into said
    // along with normal output.
    return RunCommand(CliPath() + " decode '" + in + "' -o '" + out + "' " + extra + " 2>&1", said);
  }

  cz::test::TempDir dir_;
};

TEST_F(WavPlaybackTest, EightAndSixteenBitMonoAndStereoDecodeBitExact) {
  struct Case {
    int rate, channels, bits;
  } cases[] = {{8000, 1, 8}, {22050, 2, 8}, {44100, 1, 16}, {48000, 2, 16}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.rate) + "-" + std::to_string(c.channels) + "-" + std::to_string(c.bits);
    const std::string in = Make(name + ".wav", c.rate, c.channels, c.bits);
    const std::string out = dir_.File(name + "-out.wav");
    ASSERT_EQ(Decode(in, out), 0) << name;
    // Only samples are compared, so the output may use a different header layout as long as not
    // one sample changes.
    EXPECT_EQ(Samples(out), Samples(in)) << name;
  }
}

TEST_F(WavPlaybackTest, DecodingFromAPositionStartsOnTheExactSample) {
  struct Case {
    int rate, channels, bits, startMs;
  } cases[] = {{44100, 2, 16, 1500}, {22050, 1, 8, 333}, {48000, 2, 16, 1}};
  for (const Case& c : cases) {
    const std::string in = Make("s" + std::to_string(c.rate) + ".wav", c.rate, c.channels, c.bits, "2.5");
    const std::string out = dir_.File("seek.wav");
    ASSERT_EQ(Decode(in, out, "--start " + std::to_string(c.startMs)), 0);
    // The start in frames, truncated toward zero: 333 ms at 22050 Hz gives 7342.65, so 7342, and 1
    // ms at 48000 Hz gives 48. sox's `trim Ns` cuts that many samples per channel, so the output
    // must begin on that exact frame.
    const int64_t frame = int64_t(c.startMs) * c.rate / 1000;
    EXPECT_EQ(Samples(out), Samples(in, "trim " + std::to_string(frame) + "s")) << c.rate << " at " << c.startMs;
  }
}

TEST_F(WavPlaybackTest, UnplayableFilesAreRefusedWithAClearMessage) {
  RunCommand("sox -n -r 8000 -c 1 -e a-law '" + dir_.File("alaw.wav") + "' synth 0.5 sine 300");
  // The length 22 is passed so the embedded zero bytes stay in the string; the `char*` constructor
  // alone would stop at the first one.
  cz::test::WriteFileBytes(dir_.File("broken.wav"), std::string("RIFF\x10\0\0\0WAVEfmt \x02\0\0\0ab", 22));
  struct Case {
    std::string file, message;
  } cases[] = {{"alaw.wav", "Invalid file format."},
               {"broken.wav", "Invalid file format."},
               {"missing.wav", "The file can't be opened."},
               {"song.mp9", "The file may not be supported."}};
  cz::test::WriteFileBytes(dir_.File("song.mp9"), "x");
  for (const Case& c : cases) {
    std::string said;
    // Each refusal must exit with status 1 and print the case's message.
    EXPECT_EQ(Decode(dir_.File(c.file), dir_.File("out.wav"), "", &said), 1) << c.file;
    EXPECT_NE(said.find(c.message), std::string::npos) << c.file << ": " << said;
  }
}

TEST_F(WavPlaybackTest, InfoReportsTheHeaderAsJson) {
  const std::string in = Make("info.wav", 44100, 2, 16);
  std::string json;
  ASSERT_EQ(RunCommand(CliPath() + " info '" + in + "'", &json), 0);
  const std::string size = std::to_string(ReadFileBytes(in).size());
  // M_Length 1300 is the 1.3 s default of Make, and M_BitRate 176400 is 44100 × 2 channels × 2
  // bytes per second.
  EXPECT_EQ(json,
            "{\"M_FileSize\":" + size +
                ",\"M_Length\":1300,\"M_SampleRate\":44100,\"M_Channels\":2,\"M_BPS\":16,\"M_BitRate\":176400}\n");
}

TEST_F(WavPlaybackTest, RawFilesAreCdAudio) {
  std::string raw;
  // 44100 frames of 4 bytes each is one second at 44100 Hz, 16-bit stereo, hence M_Length 1000.
  // Each frame's bytes come from its index, so any byte dropped, added or reordered shows in the
  // comparison.
  for (int i = 0; i < 44100; ++i) raw += std::string{char(i), char(i >> 8), char(i >> 3), char(~i)};
  cz::test::WriteFileBytes(dir_.File("cd.raw"), raw);
  std::string json;
  ASSERT_EQ(RunCommand(CliPath() + " info '" + dir_.File("cd.raw") + "'", &json), 0);
  EXPECT_NE(json.find("\"M_Length\":1000"), std::string::npos) << json;
  ASSERT_EQ(Decode(dir_.File("cd.raw"), dir_.File("cd.wav")), 0);
  EXPECT_EQ(Samples(dir_.File("cd.wav")), raw);
}

TEST_F(WavPlaybackTest, TheEngineAdvancesThroughAListIntoOneRecording) {
  const std::string a = Make("a.wav", 44100, 2, 16, "0.7");
  const std::string b = Make("b.wav", 44100, 2, 16, "1.1");
  const std::string out = dir_.File("both.wav");
  {
    EngineOptions options;
    // The `wav:` prefix selects the recorder, writing to out.
    options.makeDevice = [&] { return MakeWaveOutDevice(u"wav:" + PathFromNative(out)); };
    Ref<CVAradov> engine(new CVAradov(std::move(options)));
    ASSERT_EQ(engine->Init(), kOk);
    Ref<CPlaybackWatcher> watcher(new CPlaybackWatcher(engine.get()));
    engine->AddEventSink(watcher.get());
    Ref<IPlaylist> list = engine->NewPlaylist();
    list->InsertItem(-1, engine->NewMedia(PathFromNative(a)).get());
    list->InsertItem(-1, engine->NewMedia(PathFromNative(b)).get());
    ASSERT_EQ(engine->SetPlaylist(list), kOk);
    ASSERT_EQ(engine->Play(), kOk);
    ASSERT_TRUE(watcher->WaitStopped(20000));
    // Index 1 is the second song, so the engine moved past the first before stopping.
    EXPECT_EQ(engine->GetCurrentIndex(), 1);
  }
  // The block above has ended, so the engine and its recorder have been released before the
  // recording is read. It must hold the two songs back to back, with nothing between them.
  EXPECT_EQ(Samples(out), Samples(a) + Samples(b));
}

TEST_F(WavPlaybackTest, AWavSongPausesSeeksAndStopsWhilePaused) {
  const std::string song = Make("long.wav", 44100, 2, 16, "3");
  EngineOptions options;
  // `null:1` is the paced null sink, so the song plays in real time while the test seeks and
  // pauses.
  options.makeDevice = [] { return MakeWaveOutDevice(u"null:1"); };
  Ref<CVAradov> engine(new CVAradov(std::move(options)));
  ASSERT_EQ(engine->Init(), kOk);
  ASSERT_EQ(engine->PlayFile(PathFromNative(song)), kOk);
  EXPECT_EQ(engine->GetLength(), 3000);
  ASSERT_EQ(engine->Seek(2000), kOk);
  EXPECT_GE(engine->GetPosition(), 2000);
  ASSERT_EQ(engine->Pause(), kOk);
  EXPECT_EQ(engine->GetState(), kStatePaused);
  ASSERT_EQ(engine->Stop(), kOk);  // must not wait for room that a paused device never gives
  EXPECT_EQ(engine->GetState(), kStateStopped);
  // Stopping puts the position back to the start.
  EXPECT_EQ(engine->GetPosition(), 0);
}

}  // namespace
}  // namespace cz::engine
