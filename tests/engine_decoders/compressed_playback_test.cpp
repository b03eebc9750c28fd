// MP3, Ogg Vorbis and FLAC songs made by lame, ffmpeg, oggenc, flac and sox, decoded by
// cadenzo-cli and compared with the reference decoders: FLAC bit for bit; MP3 (against mpg123)
// and Vorbis (against oggdec) at 60 dB signal-to-noise or better. Lengths agree with ffprobe's
// within one frame's duration plus 5 ms.
#include <gtest/gtest.h>

#include <map>

#include "decoder_fixtures.h"
#include "base/text.h"
#include "test_support.h"

namespace cz::engine::test {
namespace {

using cz::test::CliPath;
using cz::test::RunCommand;

// The least signal-to-noise ratio accepted between a lossy decode and its reference decoder.
constexpr double kMinSnrDb = 60;
// Overwrites bytes of a file at an offset with the given hex digits.
#define PATCH_FLAC(file, offset, hex) \
  "python3 -c \"import sys; f=open('" file "','r+b'); f.seek(" #offset "); f.write(bytes.fromhex('" hex "'))\""
// flac reads raw 16-bit stereo from standard input and writes to standard output. Piping through
// `cat` keeps that output a pipe, so flac cannot go back and fill in the header.
#define NO_LENGTH_FLAC                                                                                       \
  "flac -s --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 --sample-rate=44100 -c - " \
  "2>/dev/null | cat"

class CompressedPlaybackTest : public ::testing::Test {
 protected:
  // The sources are made once for the whole suite. If a tool is missing it returns before ready_
  // is set, and SetUp then skips every test.
  static void SetUpTestSuite() {
    if (!HaveTools({"sox", "lame", "mpg123", "ffmpeg", "ffprobe", "oggenc", "oggdec", "flac"})) return;
    // Allocated here and deleted in TearDownTestSuite; it holds every song and reference the tests
    // make.
    dir_ = new cz::test::TempDir;
    // A sweep and a tone: every band of the codecs carries sound.
    Make("sox -n -r 44100 -c 2 -b 16 " + Quote(File("src.wav")) + " synth 3 sine 200-6000 sine 440 gain -4");
    // Resampled and downmixed copies of the source: 22050 Hz stereo, 8000 Hz mono, and 44100 Hz
    // mono, for the MPEG-2, MPEG-2.5 and mono cases.
    Make("sox " + Quote(File("src.wav")) + " -r 22050 " + Quote(File("src22.wav")));
    Make("sox " + Quote(File("src.wav")) + " -r 8000 -c 1 " + Quote(File("src8m.wav")));
    Make("sox " + Quote(File("src.wav")) + " -c 1 " + Quote(File("srcm.wav")));
    // FILE FIELD: sets the vendor string's length (FIELD 0) or the comment count (1) of the comment
    // block to a value far past the block.
    cz::test::WriteFileBytes(File("damage_comments.py"),
                             "import struct, sys\n"
                             "b = bytearray(open(sys.argv[1], 'rb').read())\n"
                             "p = 4\n"
                             "while b[p] & 0x7f != 4: p += 4 + int.from_bytes(b[p + 1:p + 4], 'big')\n"
                             "at = p + 4\n"
                             "if sys.argv[2] == '1': at += 4 + struct.unpack('<I', b[at:at + 4])[0]\n"
                             "b[at:at + 4] = struct.pack('<I', 0x7fffff00)\n"
                             "open(sys.argv[1], 'wb').write(b)\n");
    // Set only after every source and the damage script exist.
    ready_ = true;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!ready_) GTEST_SKIP() << "the reference encoders and decoders are not installed";
  }
  static std::string File(const std::string& name) { return dir_->File(name); }

  // Our decoding of a song, from startMs.
  static std::vector<int16_t> Decode(const std::string& song, int64_t startMs = 0) {
    // startMs is part of the output name, so decodes of one song from different positions never
    // overwrite each other.
    const std::string out = song + "." + std::to_string(startMs) + ".out.wav";
    std::string said;
    const int rc = RunCommand(
        CliPath() + " decode " + Quote(song) + " -o " + Quote(out) + " --start " + std::to_string(startMs) + " 2>&1",
        &said);
    // An EXPECT rather than an ASSERT, so a failed decode still returns whatever samples sox
    // reads, and the size checks then fail as well.
    EXPECT_EQ(rc, 0) << song << ": " << said;
    return SoxSamples(out);
  }
  static std::map<std::string, std::string> Info(const std::string& song) {
    std::string json;
    EXPECT_EQ(RunCommand(CliPath() + " info " + Quote(song), &json), 0) << song;
    // Flat JSON of our own making: "key":value pairs.
    std::map<std::string, std::string> m;
    size_t i = 0;
    // Each pass starts at a key's opening quote. For `{"M_Channels":2,"M_BPS":16}`, k is the quote
    // closing M_Channels and v = k + 2 steps over it and the colon onto `2`.
    while ((i = json.find('"', i)) != std::string::npos) {
      const size_t k = json.find('"', i + 1);
      const std::string key = json.substr(i + 1, k - i - 1);
      size_t v = k + 2, e;
      // A quoted value runs to the next quote, and e moves past that quote. Any other value runs
      // to the next comma or closing brace.
      if (json[v] == '"') {
        e = json.find('"', v + 1);
        m[key] = json.substr(v + 1, e - v - 1);
        ++e;
      } else {
        e = json.find_first_of(",}", v);
        m[key] = json.substr(v, e - v);
      }
      // Searching again from e finds the next key's opening quote, so a value's own quotes are
      // never taken for a key.
      i = e;
    }
    return m;
  }

  static cz::test::TempDir* dir_;
  static bool ready_;
};

cz::test::TempDir* CompressedPlaybackTest::dir_ = nullptr;
bool CompressedPlaybackTest::ready_ = false;

// version and layer are the numbers info must report under "MPEG Version" and "MPEG Layer". The
// 8000 Hz MPEG-2.5 case also expects version 2. samplesPerFrame is 1152 or 576.
struct Mp3Case {
  const char* name;
  const char* make;  // run in the source folder
  int rate, channels, version, layer, samplesPerFrame;
  bool ffprobeKnowsLength = true;  // ffprobe estimates a VBR stream without a header from its first frames
};

TEST_F(CompressedPlaybackTest, Mp3AndMp2SongsMatchMpg123AndFfprobe) {
  const Mp3Case cases[] = {
      {"cbr.mp3", "lame --quiet -b 128 src.wav cbr.mp3", 44100, 2, 1, 3, 1152},
      {"vbr.mp3", "lame --quiet -V 3 src.wav vbr.mp3", 44100, 2, 1, 3, 1152},
      {"mono.mp3", "lame --quiet -m m -b 64 srcm.wav mono.mp3", 44100, 1, 1, 3, 1152},
      {"mpeg2.mp3", "lame --quiet -b 64 src22.wav mpeg2.mp3", 22050, 2, 2, 3, 576},
      {"mpeg25.mp3", "lame --quiet -b 16 src8m.wav mpeg25.mp3", 8000, 1, 2, 3, 576},
      {"tagged.mp3",
       "lame --quiet -b 160 --add-id3v2 --tt Title --ta Artist --tl Album --ty 1999 --tn 4 --tg Jazz src.wav "
       "tagged.mp3",
       44100, 2, 1, 3, 1152},
      {"layer2.mp3", "ffmpeg -v error -y -i src.wav -c:a mp2 -b:a 192k -f mp2 layer2.mp3", 44100, 2, 1, 2, 1152},
      // Variable rates without a Xing header (-t): the length comes from the frames themselves.
      {"vbr-noheader.mp3", "lame --quiet -V 3 -t src.wav vbr-noheader.mp3", 44100, 2, 1, 3, 1152, false},
      {"abr-noheader.mp3", "lame --quiet --abr 128 -t src.wav abr-noheader.mp3", 44100, 2, 1, 3, 1152, false},
      {"quietstart-noheader.mp3",
       "sox src.wav quiet.wav pad 2 0 && lame --quiet -V 3 -t quiet.wav quietstart-noheader.mp3", 44100, 2, 1, 3, 1152,
       false},
  };
  for (const Mp3Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string song = File(c.name);
    // Each song is made inside the source folder, so the case's command can name files without a
    // path.
    ASSERT_TRUE(Make("cd " + Quote(dir_->path()) + " && " + c.make));
    const std::string ref = song + ".ref.wav";
    // `--no-gapless` keeps mpg123's encoder delay and padding in the reference, which the sample
    // count below relies on.
    ASSERT_TRUE(Make("mpg123 -q --no-gapless -w " + Quote(ref) + " " + Quote(song)));
    const std::vector<int16_t> ours = Decode(song), theirs = SoxSamples(ref);
    EXPECT_GE(SnrDb(ours, theirs), kMinSnrDb);
    // The two decodes may differ by up to one frame's samples over all channels: 1152 × 2 = 2304
    // values for a 44100 Hz stereo song.
    EXPECT_NEAR(double(ours.size()), double(theirs.size()), double(c.samplesPerFrame * c.channels));

    auto info = Info(song);
    EXPECT_EQ(info["M_SampleRate"], std::to_string(c.rate));
    EXPECT_EQ(info["M_Channels"], std::to_string(c.channels));
    EXPECT_EQ(info["MPEG Version"], std::to_string(c.version));
    EXPECT_EQ(info["MPEG Layer"], std::to_string(c.layer));
    // One frame's duration: 1152 / 44100 s ≈ 26.1 ms, or 576 / 8000 s = 72 ms for the MPEG-2.5
    // case.
    const double frameMs = 1000.0 * c.samplesPerFrame / c.rate;
    // The reference's length: values divided by channels gives frames, which are turned into
    // milliseconds. Three seconds of stereo is 264600 values, 132300 frames and 3000 ms, plus what
    // the encoder added.
    const double refMs = double(theirs.size()) / c.channels * 1000 / c.rate;
    EXPECT_NEAR(std::stod(info["M_Length"]), refMs, frameMs + 5);
    // The ffprobe comparison is skipped for the header-less VBR cases, where ffprobe's guess is
    // not a fair reference.
    if (c.ffprobeKnowsLength) {
      EXPECT_NEAR(std::stod(info["M_Length"]), double(ProbeMs(song)), frameMs + 5);
    }
  }
}

TEST_F(CompressedPlaybackTest, TagsOfEachFormatShowInInfo) {
  ASSERT_TRUE(Make("cd " + Quote(dir_->path()) +
                   " && lame --quiet -b 128 --add-id3v2 --tt 'Song One' --ta Singer --tl Record --ty 2004 --tn 9"
                   " --tg Rock src.wav tags.mp3"));
  auto mp3 = Info(File("tags.mp3"));
  EXPECT_EQ(mp3["M_Title"], "Song One");
  EXPECT_EQ(mp3["M_Artist"], "Singer");
  EXPECT_EQ(mp3["M_Album"], "Record");
  EXPECT_EQ(mp3["M_Year"], "2004");
  EXPECT_EQ(mp3["M_Track"], "9");
  EXPECT_EQ(mp3["M_Genre"], "Rock");
  EXPECT_NE(mp3["Header offset"], "0");  // the first frame comes after the ID3v2 tag

  // ALBUMARTIST is a field of its own: it does not replace the album.
  ASSERT_TRUE(Make("oggenc -Q -t Hymn -a Choir -l Psalter -c ALBUMARTIST=Various -c date=2001 -N 3 -G Chant " +
                   Quote(File("src.wav")) + " -o " + Quote(File("tags.ogg"))));
  auto ogg = Info(File("tags.ogg"));
  EXPECT_EQ(ogg["M_Title"], "Hymn");
  EXPECT_EQ(ogg["M_Artist"], "Choir");
  EXPECT_EQ(ogg["M_Album"], "Psalter");
  EXPECT_EQ(ogg["M_Track"], "3");
  EXPECT_EQ(ogg["M_Genre"], "Chant");
  // The Vorbis date is expected under "Date", while the FLAC DATE below must fill M_Year.
  EXPECT_EQ(ogg["Date"], "2001");

  ASSERT_TRUE(Make("flac -s -f -T TITLE=Étude -T ARTIST=Pianist -T DATE=1837 -T ALBUMARTIST=Else " +
                   Quote(File("src.wav")) + " -o " + Quote(File("tags.flac"))));
  auto flac = Info(File("tags.flac"));
  EXPECT_EQ(flac["M_Title"], "Étude");
  EXPECT_EQ(flac["M_Artist"], "Pianist");
  EXPECT_EQ(flac["M_Year"], "1837");
  EXPECT_EQ(flac["M_Album"], "");  // absent fields are empty
  // The stored width of the 16-bit source.
  EXPECT_EQ(flac["M_BPS"], "16");
}

TEST_F(CompressedPlaybackTest, VorbisMatchesOggdecAndFfprobe) {
  const std::string song = File("song.ogg"), ref = File("song.ogg.ref.wav");
  ASSERT_TRUE(Make("oggenc -Q -q 4 " + Quote(File("src.wav")) + " -o " + Quote(song)));
  ASSERT_TRUE(Make("oggdec -Q " + Quote(song) + " -o " + Quote(ref)));
  const std::vector<int16_t> ours = Decode(song), theirs = SoxSamples(ref);
  EXPECT_EQ(ours.size(), theirs.size());
  EXPECT_GE(SnrDb(ours, theirs), kMinSnrDb);
  EXPECT_NEAR(std::stod(Info(song)["M_Length"]), double(ProbeMs(song)), 5);
}

TEST_F(CompressedPlaybackTest, FlacOfEveryWidthDecodesToTheSourceInSixteenBits) {
  struct Case {
    const char* name;
    const char* make;    // in the folder
    const char* expect;  // the PCM it must give back
    int tolerance;       // in 16-bit steps: wider samples are cut to 16 bits
  } cases[] = {
      {"s16.flac", "flac -s -f src.wav -o s16.flac", "src.wav", 0},
      {"s24.flac", "sox src.wav -b 24 s24.wav && flac -s -f s24.wav -o s24.flac", "src.wav", 0},
      {"r24.flac",
       "sox -n -r 48000 -c 2 -b 24 r24.wav synth 2 sine 300 sine 5000 gain -1 && sox -D r24.wav -b 16 r16.wav"
       " && flac -s -f r24.wav -o r24.flac",
       "r16.wav", 1},
      {"s8.flac", "sox -D src.wav -b 8 s8.wav && flac -s -f s8.wav -o s8.flac", "s8.wav", 0},
      {"mono.flac", "flac -s -f srcm.wav -o mono.flac", "srcm.wav", 0},
      // Raw samples from a pipe into a pipe: the encoder never learns the total length.
      {"nolength.flac", "sox src.wav -t raw - | " NO_LENGTH_FLAC " > nolength.flac", "src.wav", 0},
      // STREAMINFO claims fixed blocks of 65535 samples; the frames hold 4096 each.
      {"bigblocks.flac", "flac -s -f src.wav -o bigblocks.flac && " PATCH_FLAC("bigblocks.flac", 8, "ffffffff"),
       "src.wav", 0},
      // The comment block's vendor length or comment count runs past the block: skipped, the song plays.
      {"badvendor.flac",
       "flac -s -f -T TITLE=x src.wav -o badvendor.flac && python3 damage_comments.py badvendor.flac 0", "src.wav", 0},
      {"badcount.flac", "flac -s -f -T TITLE=x src.wav -o badcount.flac && python3 damage_comments.py badcount.flac 1",
       "src.wav", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Make("cd " + Quote(dir_->path()) + " && " + c.make));
    const std::string song = File(c.name);
    const std::vector<int16_t> expected = SoxSamples(File(c.expect));
    const std::vector<int16_t> ours = Decode(song);
    // Checked as an ASSERT so the loop below only indexes within both vectors.
    ASSERT_EQ(ours.size(), expected.size());
    int worst = 0;
    // worst is the largest difference between any two samples, in 16-bit steps.
    for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(int(ours[i]) - int(expected[i])));
    EXPECT_LE(worst, c.tolerance);
    auto info = Info(song);
    // A FLAC without a total length must report length and bit rate 0. The other files are held to
    // ffprobe's length within 5 ms.
    if (std::string(c.name) == "nolength.flac") {
      EXPECT_EQ(info["M_Length"], "0");
      EXPECT_EQ(info["M_BitRate"], "0");
    } else {
      EXPECT_NEAR(std::stod(info["M_Length"]), double(ProbeMs(song)), 5);
    }
  }
  // info reports the width stored in the file, 24, even though decode gives 16-bit samples.
  EXPECT_EQ(Info(File("s24.flac"))["M_BPS"], "24");
}

TEST_F(CompressedPlaybackTest, DecodingFromAPositionMatchesTheReferenceFromThere) {
  ASSERT_TRUE(Make("cd " + Quote(dir_->path()) +
                   " && lame --quiet -b 128 src.wav seek.mp3 && mpg123 -q --no-gapless -w seek.mp3.ref.wav seek.mp3"
                   " && oggenc -Q src.wav -o seek.ogg && oggdec -Q seek.ogg -o seek.ogg.ref.wav"
                   " && flac -s -f src.wav -o seek.flac && sox src.wav -t raw - | " NO_LENGTH_FLAC
                   " > seeknolength.flac"
                   " && cp seek.flac seekbigblocks.flac && " PATCH_FLAC(
                       "seekbigblocks.flac", 8,
                       "ffffffff") " && lame --quiet -V 3 src.wav seekvbr.mp3 && mpg123 -q --no-gapless -w "
                                   "seekvbr.mp3.ref.wav seekvbr.mp3"
                                   " && lame --quiet -V 3 -t src.wav seekvbr-noheader.mp3"
                                   " && mpg123 -q --no-gapless -w seekvbr-noheader.mp3.ref.wav seekvbr-noheader.mp3"));
  struct Case {
    const char* song;
    const char* ref;
    // The FLAC cases are compared with the source itself and held to 200 dB, far above the 60 dB
    // allowed for the lossy codecs.
    double minSnr;
  } cases[] = {
      {"seek.mp3", "seek.mp3.ref.wav", kMinSnrDb},
      {"seek.ogg", "seek.ogg.ref.wav", kMinSnrDb},
      {"seek.flac", "src.wav", 200},
      {"seeknolength.flac", "src.wav", 200},
      {"seekbigblocks.flac", "src.wav", 200},
      {"seekvbr.mp3", "seekvbr.mp3.ref.wav", kMinSnrDb},
      {"seekvbr-noheader.mp3", "seekvbr-noheader.mp3.ref.wav", kMinSnrDb},
  };
  for (const Case& c : cases) {
    for (const int64_t ms : {700, 1500, 2345}) {
      SCOPED_TRACE(std::string(c.song) + " from " + std::to_string(ms));
      const std::vector<int16_t> ours = Decode(File(c.song), ms), ref = SoxSamples(File(c.ref));
      // The seek point as a count of interleaved values: 2345 ms gives 2345 × 44100 / 1000 =
      // 103414 frames after truncation, times 2 channels = 206828.
      const size_t from = size_t(ms * 44100 / 1000) * 2;
      ASSERT_GT(ref.size(), from);
      // The decode must hold exactly the rest of the reference from the seek point, so the start
      // can be neither early nor late.
      EXPECT_EQ(ours.size(), ref.size() - from);
      // ours is compared with the reference from the seek point on.
      EXPECT_GE(SnrDb(ours, ref, from), c.minSnr);
    }
  }
}

TEST_F(CompressedPlaybackTest, BrokenAndEmptySongsAreRefusedWithAMessage) {
  // Files of repeated bytes in several sizes, including an empty one, under each compressed
  // extension.
  const std::pair<const char*, std::string> songs[] = {
      {"junk.mp3", std::string(600000, 'x')}, {"shortjunk.mp3", std::string(3000, 'x')}, {"empty.mp3", ""},
      {"junk.ogg", std::string(5000, 'x')},   {"junk.flac", std::string(5000, 'x')},
  };
  for (const auto& [name, bytes] : songs) {
    cz::test::WriteFileBytes(File(name), bytes);
    std::string said;
    EXPECT_EQ(
        RunCommand(CliPath() + " decode " + Quote(File(name)) + " -o " + Quote(File("junk.wav")) + " 2>&1", &said), 1)
        << name;
    EXPECT_NE(said.find(name), std::string::npos) << said;
    EXPECT_NE(RunCommand(CliPath() + " info " + Quote(File(name)) + " >/dev/null 2>&1"), 0) << name;
  }
}

TEST_F(CompressedPlaybackTest, PlayGoesThroughASongOfEachFormat) {
  ASSERT_TRUE(
      Make("cd " + Quote(dir_->path()) +
           " && lame --quiet -b 96 src.wav p.mp3 && oggenc -Q src.wav -o p.ogg && flac -s -f src.wav -o p.flac"));
  std::string said;
  // CADENZO_AUDIO picks the unpaced null sink, so the three songs play without sound and without
  // real-time waiting.
  EXPECT_EQ(RunCommand("CADENZO_AUDIO=null:0 " + CliPath() + " play " + Quote(File("p.mp3")) + " " +
                           Quote(File("p.ogg")) + " " + Quote(File("p.flac")) + " 2>&1",
                       &said),
            0)
      << said;
  // The progress line must show the third of three songs was reached.
  EXPECT_NE(said.find("Playing 3/3"), std::string::npos) << said;
}

}  // namespace
}  // namespace cz::engine::test
