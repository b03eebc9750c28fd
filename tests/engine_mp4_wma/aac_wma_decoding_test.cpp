// AAC (M4A, ADTS, 5.1) and WMA files made by ffmpeg, played through cadenzo-cli into a WAV file and
// compared with the reference decoders on the same file: faad for AAC (bit-exact), ffmpeg for WMA
// (at least 90 dB signal-to-noise: the same library, so in practice identical). Lengths in `info`
// are within 50 ms of ffprobe's (AAC's priming and padding frames are 23 ms each at 44.1 kHz).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/playback_watcher.h"
#include "engine/decoders/compressed_decoders.h"
#include "engine/output/wave_device.h"
#include "base/text.h"
#include "test_support.h"

namespace cz::engine {
namespace {

using cz::test::CliPath;
using cz::test::ReadFileBytes;
using cz::test::RunCommand;

using Pcm = std::vector<int16_t>;

Pcm ToPcm(const std::string& bytes) {
  // An odd trailing byte is dropped; samples are read in host byte order.
  Pcm p(bytes.size() / 2);
  std::memcpy(p.data(), bytes.data(), p.size() * 2);
  return p;
}

// Signal-to-noise ratio of ours against ref over their common length, in dB.
double Snr(const int16_t* ours, const int16_t* ref, size_t n) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < n; ++i) {
    signal += double(ref[i]) * ref[i];
    noise += (double(ours[i]) - ref[i]) * (double(ours[i]) - ref[i]);
  }
  // Zero noise, including n = 0, scores 1000.
  return noise == 0 ? 1000 : 10 * std::log10(signal / noise);
}

class AacWmaDecodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"ffmpeg -version", "faad -h", "sox --version"})
      if (RunCommand(std::string(tool) + " >/dev/null 2>&1") > 1) GTEST_SKIP() << tool << " is missing";
  }
  std::string Make(const std::string& name, const std::string& args) {
    const std::string path = dir_.File(name);
    // -y overwrites any earlier file of the same name in the fixture's directory.
    const std::string cmd = "ffmpeg -v error -y " + args + " '" + path + "'";
    EXPECT_EQ(RunCommand(cmd), 0) << cmd;
    return path;
  }
  // Three seconds of two tones, one per channel.
  std::string Stereo(const std::string& name, const std::string& codec) {
    // Two mono tones merged into one two-channel stream; the codec arguments come after the
    // filter.
    return Make(name, "-f lavfi -i sine=f=440:d=3 -f lavfi -i sine=f=660:d=3 -filter_complex amerge=inputs=2 " + codec);
  }
  std::string SixChannels(const std::string& name) {
    std::string in, labels;
    const int tones[] = {300, 500, 700, 60, 900, 1100};
    for (int i = 0; i < 6; ++i) {
      in += "-f lavfi -i sine=f=" + std::to_string(tones[i]) + ":d=2 ";
      labels += "[" + std::to_string(i) + "]";
    }
    return Make(name,
                in + "-filter_complex '" + labels + "amerge=inputs=6,aformat=channel_layouts=5.1' -c:a aac -b:a 256k");
  }
  int Decode(const std::string& in, const std::string& out, const std::string& extra = "") {
    // Returns the CLI's exit status; extra is placed after the output path, for example "--start
    // 1000".
    return RunCommand(CliPath() + " decode '" + in + "' -o '" + out + "' " + extra + " 2>&1");
  }
  Pcm Ours(const std::string& in, const std::string& extra = "") {
    // Every call writes the same out.wav, so each decoding replaces the last.
    const std::string out = dir_.File("out.wav");
    EXPECT_EQ(Decode(in, out, extra), 0) << in;
    std::string raw;
    // sox turns the WAV file into headerless samples on stdout.
    EXPECT_EQ(RunCommand("sox '" + out + "' -t raw -", &raw), 0);
    return ToPcm(raw);
  }
  Pcm Faad(const std::string& in) {
    const std::string out = dir_.File("faad.raw");
    // -f 2 makes faad write raw PCM without a WAV header, so its file compares directly with ours.
    EXPECT_EQ(RunCommand("faad -q -f 2 -o '" + out + "' '" + in + "' >/dev/null 2>&1"), 0) << in;
    return ToPcm(ReadFileBytes(out));
  }
  Pcm Ffmpeg(const std::string& in) {
    std::string raw;
    EXPECT_EQ(RunCommand("ffmpeg -v error -i '" + in + "' -f s16le -", &raw), 0) << in;
    return ToPcm(raw);
  }
  std::string Info(const std::string& in) {
    std::string out;
    EXPECT_EQ(RunCommand(CliPath() + " info '" + in + "'", &out), 0) << in;
    return out;
  }
  static int64_t NumberIn(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    // The value begins after the two quotes and the colon (key.size() + 3); -1 when the key is
    // absent, and stoll throws when the value is not a bare number.
    return at == std::string::npos ? -1 : std::stoll(json.substr(at + key.size() + 3));
  }
  double ProbeSeconds(const std::string& in) {
    std::string out;
    EXPECT_EQ(RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + in + "'", &out), 0);
    // stod throws when ffprobe prints nothing.
    return std::stod(out);
  }
  // Where the audio decoded from startMs sits in the reference: the best match within one frame of
  // the target (in sample frames), and how well it matches there.
  struct Landing {
    int64_t offset;
    double snr;
  };
  static Landing Land(const Pcm& seeked, const Pcm& ref, int channels, int64_t target, int64_t frame) {
    Landing best{-1, -1000};
    const size_t probe = size_t(4096) * channels;
    // Slides over offsets from target − frame to target + frame, comparing a 4096-frame window:
    // target 44100 with frame 1024 tries 43076 to 45124.
    for (int64_t off = std::max<int64_t>(0, target - frame); off <= target + frame; ++off) {
      const size_t at = size_t(off) * channels;
      // Stops once the window runs past either buffer, so a result of offset -1 with SNR -1000
      // means no window fitted.
      if (at + probe > ref.size() || probe > seeked.size()) break;
      const double snr = Snr(seeked.data(), ref.data() + at, probe);
      if (snr > best.snr) best = {off, snr};
    }
    return best;
  }

  // One temporary directory holds all the files one test makes.
  cz::test::TempDir dir_;
};

TEST_F(AacWmaDecodingTest, AacDecodesBitExactAgainstFaad) {
  struct Case {
    std::string name;
    std::string path;
  } cases[] = {{"m4a", Stereo("s.m4a", "-c:a aac -b:a 128k")},
               {"adts", Stereo("s.aac", "-c:a aac -b:a 128k")},
               {"5.1 m4a", SixChannels("six.m4a")},
               {"5.1 adts", SixChannels("six.aac")}};
  for (const Case& c : cases) {
    const Pcm ours = Ours(c.path), ref = Faad(c.path);
    ASSERT_FALSE(ours.empty()) << c.name;
    // Ours may be shorter than faad's output but never longer, since only a prefix is compared.
    ASSERT_LE(ours.size(), ref.size()) << c.name;
    // MP4 files end where the track's durations say (faad plays the padding too); ADTS streams
    // have no such note and play whole.
    EXPECT_TRUE(std::equal(ours.begin(), ours.end(), ref.begin())) << c.name;
    // For ADTS the whole length must match as well.
    if (c.name.find("adts") != std::string::npos) EXPECT_EQ(ours.size(), ref.size()) << c.name;
  }
}

TEST_F(AacWmaDecodingTest, M4aPlaysExactlyTheEncodedLength) {
  const std::string path = Stereo("s.m4a", "-c:a aac");
  const int64_t samples = std::llround(ProbeSeconds(path) * 44100);
  // 3 s at 44.1 kHz is 132300 sample frames, and our stereo sample count is halved to compare with
  // them.
  EXPECT_EQ(int64_t(Ours(path).size() / 2), samples);
}

TEST_F(AacWmaDecodingTest, WmaMatchesFfmpegAndPlaysItsLastFrame) {
  const std::string path = Stereo("s.wma", "-c:a wmav2 -b:a 128k");
  const Pcm ours = Ours(path), ref = Ffmpeg(path);
  ASSERT_FALSE(ref.empty());
  EXPECT_EQ(ours.size(), ref.size());  // the decoder is drained, so nothing is missing at the end
  EXPECT_GE(Snr(ours.data(), ref.data(), std::min(ours.size(), ref.size())), 90.0);
}

TEST_F(AacWmaDecodingTest, SeekLandsOnTheReferenceAudioWithinAFrame) {
  struct Case {
    std::string name;
    std::string path;
    bool faad;
    // Largest allowed distance between the landing and the target, in sample frames: 1024 for AAC
    // and 2048 for WMA.
    int64_t frame;
  } cases[] = {{"m4a", Stereo("s.m4a", "-c:a aac"), true, 1024},
               {"adts", Stereo("s.aac", "-c:a aac"), true, 1024},
               {"wma", Stereo("s.wma", "-c:a wmav2"), false, 2048}};
  for (const Case& c : cases) {
    const Pcm ref = c.faad ? Faad(c.path) : Ffmpeg(c.path);
    for (const int64_t ms : {1000, 2345}) {
      const Pcm seeked = Ours(c.path, "--start " + std::to_string(ms));
      // The target in sample frames: 2345 ms gives 103414.
      const int64_t target = ms * 44100 / 1000;
      const Landing l = Land(seeked, ref, 2, target, c.frame);
      EXPECT_GE(l.snr, 60.0) << c.name << " " << ms;
      EXPECT_LE(std::llabs(l.offset - target), c.frame) << c.name << " " << ms;
    }
  }
}

TEST_F(AacWmaDecodingTest, InfoHasTheTagsAndALengthNearFfprobes) {
  const std::string tags =
      "-metadata title=Title -metadata artist=Artist -metadata album=Album -metadata genre=Jazz "
      "-metadata comment=Note -metadata date=2001 -metadata track=5";
  const std::string m4a = Stereo("t.m4a", "-c:a aac " + tags);
  const std::string wma = Stereo("t.wma", "-c:a wmav2 " + tags);
  const std::string adts = Stereo("t.aac", "-c:a aac");
  for (const std::string& path : {m4a, wma}) {
    const std::string info = Info(path);
    for (const char* field : {"\"M_Title\":\"Title\"", "\"M_Artist\":\"Artist\"", "\"M_Album\":\"Album\"",
                              "\"M_Genre\":\"Jazz\"", "\"M_Comment\":\"Note\"", "\"M_Track\":\"5\""})
      EXPECT_NE(info.find(field), std::string::npos) << path << " lacks " << field << ": " << info;
  }
  // The date is checked only in the M4A file.
  EXPECT_NE(Info(m4a).find("\"M_Date\":\"2001\""), std::string::npos);
  for (const std::string& path : {m4a, wma, adts})
    EXPECT_NEAR(double(NumberIn(Info(path), "M_Length")), ProbeSeconds(m4a) * 1000, 50.0) << path;
  // A WMA file without a track number has track 0.
  EXPECT_NE(Info(Stereo("none.wma", "-c:a wmav2")).find("\"M_Track\":\"0\""), std::string::npos);
}

TEST_F(AacWmaDecodingTest, KindComesFromTheBytesNotTheName) {
  const std::string m4a = Stereo("s.m4a", "-c:a aac"), adts = Stereo("s.aac", "-c:a aac");
  const std::string m4aNamedAac = dir_.File("mp4-inside.aac"), adtsNamedM4a = dir_.File("adts-inside.m4a");
  // Each copy carries the other kind's extension; both decoding and length must match the
  // correctly named file.
  ASSERT_EQ(RunCommand("cp '" + m4a + "' '" + m4aNamedAac + "' && cp '" + adts + "' '" + adtsNamedM4a + "'"), 0);
  EXPECT_EQ(Ours(m4aNamedAac), Ours(m4a));
  EXPECT_EQ(Ours(adtsNamedM4a), Ours(adts));
  EXPECT_EQ(NumberIn(Info(m4aNamedAac), "M_Length"), NumberIn(Info(m4a), "M_Length"));
}

TEST_F(AacWmaDecodingTest, TrailingTagsEndARawStreamAndJunkIsRefused) {
  const std::string adts = Stereo("s.aac", "-c:a aac");
  const Pcm plain = Ours(adts);
  // Each trailer is a tag word and 200 filler bytes appended after the stream.
  for (const std::string tag : {"APETAGEX", "LYRICSBEGIN", "TAG"}) {
    const std::string tagged = dir_.File("tagged.aac");
    cz::test::WriteFileBytes(tagged, ReadFileBytes(adts) + tag + std::string(200, 'x'));
    // The decoding must equal the untagged one, with the trailer neither played nor refused.
    EXPECT_EQ(Ours(tagged), plain) << tag;
  }
  // Nothing to play: refused by info and decode alike, never given a length.
  const std::pair<const char*, std::string> unplayable[] = {
      {"junk.m4a", std::string("\0\0\0\x10"
                               "ftypjunk",
                               12) +
                       std::string(100, 'j')},
      {"empty.m4a", ""},
      {"empty.aac", ""},
      {"tag-only.aac", std::string("ID3\x04\0\0\0\0\0\x0a", 10) + std::string(10, '\0')},
  };
  for (const auto& [name, bytes] : unplayable) {
    const std::string song = dir_.File(name);
    cz::test::WriteFileBytes(song, bytes);
    // Both commands must exit with status 1 for each of the four files.
    EXPECT_EQ(RunCommand(CliPath() + " info '" + song + "' >/dev/null 2>&1"), 1) << name;
    EXPECT_EQ(Decode(song, dir_.File("junk.wav")), 1) << name;
  }
  const std::string cut = dir_.File("cut.m4a");
  const std::string whole = ReadFileBytes(Stereo("s.m4a", "-c:a aac"));
  cz::test::WriteFileBytes(cut, whole.substr(0, whole.size() / 2));
  // Half of an M4A file may exit with status 0 or 1, anything else fails.
  EXPECT_LE(Decode(cut, dir_.File("cut.wav")), 1);  // plays what it can or refuses; never crashes
}

// FFmpeg lives in the WMA module: a command that never meets a WMA file does not load it.
TEST_F(AacWmaDecodingTest, FfmpegIsLoadedOnlyWhenAWmaFileIsOpened) {
  const std::string m4a = Stereo("lazy.m4a", "-c:a aac"), wma = Stereo("lazy.wma", "-c:a wmav2");
  const auto loadsFfmpeg = [&](const std::string& song) {
    std::string libs;
    // LD_DEBUG=libs makes the glibc loader report libraries on stderr; 2>&1 >/dev/null captures
    // stderr and throws away stdout.
    EXPECT_EQ(RunCommand("LD_DEBUG=libs " + CliPath() + " info '" + song + "' 2>&1 >/dev/null", &libs), 0) << song;
    return libs.find("libavcodec") != std::string::npos;
  };
  EXPECT_FALSE(loadsFfmpeg(m4a));
  EXPECT_TRUE(loadsFfmpeg(wma));
}

TEST_F(AacWmaDecodingTest, ABrokenWmaGetsTheSameWordsFromInfoAndDecode) {
  const std::string junk = dir_.File("junk.wma");
  cz::test::WriteFileBytes(junk, std::string(4000, 'j'));
  std::string info, decode;
  EXPECT_EQ(RunCommand(CliPath() + " info '" + junk + "' 2>&1", &info), 1);
  EXPECT_EQ(RunCommand(CliPath() + " decode '" + junk + "' -o '" + dir_.File("junk.wav") + "' 2>&1", &decode), 1);
  for (const std::string& said : {info, decode})
    EXPECT_NE(said.find("no stream this decoder can play"), std::string::npos) << said;
}

// Two AAC songs playing at once in one process, while a third one's information is read over and
// over: each decoder keeps its own state, so both recordings are exact.
TEST_F(AacWmaDecodingTest, TwoFilesAtOnceDecodeIndependently) {
  // One ADTS song and one M4A song at 96 kbit/s play; the third file is only read for its
  // information.
  const std::string a = Stereo("a.aac", "-c:a aac"), b = Stereo("b.m4a", "-c:a aac -b:a 96k");
  const std::string c = Stereo("c.m4a", "-c:a aac");
  const Pcm refA = Faad(a), refB = Faad(b);
  struct Player {
    Ref<CVAradov> engine;
    Ref<CPlaybackWatcher> watcher;
  };
  auto start = [&](const std::string& song, const std::string& out) {
    EngineOptions options;
    const std::u16string rec = u"wav:" + PathFromNative(out);
    // Each engine gets its own device factory, which copies rec and records to its own WAV file.
    options.makeDevice = [rec] { return MakeWaveOutDevice(rec); };
    Player p{Ref<CVAradov>(new CVAradov(std::move(options))), nullptr};
    p.engine->Init();
    p.watcher = Ref<CPlaybackWatcher>(new CPlaybackWatcher(p.engine.get()));
    // The watcher is registered before PlayFile so it can see the stop that WaitStopped waits for.
    p.engine->AddEventSink(p.watcher.get());
    EXPECT_EQ(p.engine->PlayFile(PathFromNative(song)), kOk);
    return p;
  };
  Player pa = start(a, dir_.File("a.wav")), pb = start(b, dir_.File("b.wav"));
  for (int i = 0; i < 20; ++i) {
    // A fresh MP4 decoder reads the third file's information on the first engine twenty times
    // while both songs play.
    Ref<IMediaDecode> reader = NewMp4Decoder();
    Ref<CVAradov> engine = pa.engine;
    Ref<IMedia> media = engine->NewMedia(PathFromNative(c));
    Ref<IMediaInput> input(new CMILocalFile);
    ASSERT_EQ(input->Open(PathFromNative(c)), kOk);
    EXPECT_EQ(reader->ReadInfo(engine.get(), input.get(), media.get()), kOk);
  }
  for (Player* p : {&pa, &pb}) {
    p->watcher->WaitStopped();
    // The watcher is unregistered before the engine reference is released.
    p->engine->RemoveEventSink(p->watcher.get());
    p->engine.Reset();
  }
  for (const auto& [out, ref] : {std::pair{dir_.File("a.wav"), &refA}, std::pair{dir_.File("b.wav"), &refB}}) {
    std::string raw;
    ASSERT_EQ(RunCommand("sox '" + out + "' -t raw -", &raw), 0);
    const Pcm ours = ToPcm(raw);
    ASSERT_FALSE(ours.empty());
    ASSERT_LE(ours.size(), ref->size());
    // Each recording must be an exact prefix of faad's decoding of its own song.
    EXPECT_TRUE(std::equal(ours.begin(), ours.end(), ref->begin())) << out;
  }
}

}  // namespace
}  // namespace cz::engine
