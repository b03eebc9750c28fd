// The MP4 box reader on hand-built files, where each case breaks one size, offset or count, and on
// a file ffmpeg wrote.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/decoders/mp4/mp4_box_reader.h"
#include "base/text.h"
#include "test_support.h"

namespace cz::engine {
namespace {

// Each helper writes its value most significant byte first, the byte order MP4 box fields use, so
// U32(0x10) gives the bytes 0, 0, 0, 0x10.
std::string U32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string U16(uint32_t v) { return {char(v >> 8), char(v)}; }
// A box's 32-bit size counts its own 8-byte header, so an empty body gives a size of 8 and a
// 4-byte body a size of 12.
std::string Box(const std::string& type, const std::string& body) {
  return U32(uint32_t(8 + body.size())) + type + body;
}
// The four zero bytes are the version and flags that a full box carries ahead of its body.
std::string FullBox(const std::string& type, const std::string& body) { return Box(type, U32(0) + body); }
// A size field of 1 tells the reader that a 64-bit size follows the type. That size is written as
// a zero high word and a low word that counts the 16-byte header, so the body starts 8 bytes later
// than in Box.
std::string WideBox(const std::string& type, const std::string& body) {
  return U32(1) + type + U32(0) + U32(uint32_t(16 + body.size())) + body;
}

// One AAC track: two chunks of two and one samples, sizes 10, 20, 30, durations 1024.
struct TrackParts {
  // One time entry: 3 samples of 1024 ticks each.
  std::string stts = FullBox("stts", U32(1) + U32(3) + U32(1024));
  // There are two chunk runs of (first chunk, samples per chunk, description index). Chunk 1 holds
  // 2 samples and chunk 2 onward holds 1, so samples 0 and 1 (10 + 20 bytes) fill the first chunk
  // and sample 2 starts the second chunk 30 bytes later.
  std::string stsc = FullBox("stsc", U32(2) + U32(1) + U32(2) + U32(1) + U32(2) + U32(1) + U32(1));
  // A fixed size of 0 means a size per sample follows, after the count of 3.
  std::string stsz = FullBox("stsz", U32(0) + U32(3) + U32(10) + U32(20) + U32(30));
  std::string chunks;  // set by the file builder: offsets into mdat
  bool wide = false;
  // 3 samples × 1024 ticks = 3072, the duration the track reports.
  uint32_t mdhdDuration = 3072;
};

// Each descriptor is a tag byte and a one-byte length. The lengths are computed from the nested
// parts, so they stay right if the inner bytes change.
std::string Esds() {
  const std::string asc = "\x12\x10";  // AAC LC, 44100 Hz, stereo
  const std::string dsi = std::string("\x05") + char(asc.size()) + asc;
  // Decoder config: object type 0x40, a stream type byte, then 11 zero bytes of buffer size and
  // bit rates, then the specific info whose bytes the track exposes as decoderConfig.
  const std::string dcd = std::string("\x04") + char(13 + dsi.size()) + "\x40\x15" + std::string(11, '\0') + dsi;
  // ES descriptor: a 16-bit stream id of 1 and a zero flags byte, hence the 3 in its length.
  const std::string es = std::string("\x03") + char(3 + dcd.size()) + U16(1) + '\0' + dcd;
  return FullBox("esds", es);
}

std::string Trak(const TrackParts& p) {
  // Audio sample entry: reserved bytes, data reference 1, channel count 2, sample size 16, then
  // the rate 44100 in 16.16 fixed point ahead of the esds box.
  const std::string mp4a = Box("mp4a", std::string(6, '\0') + U16(1) + std::string(8, '\0') + U16(2) + U16(16) +
                                           U32(0) + U32(44100u << 16) + Esds());
  const std::string stsd = FullBox("stsd", U32(1) + mp4a);
  const std::string stbl = Box("stbl", stsd + p.stts + p.stsc + p.stsz + p.chunks);
  // Version-0 media header: two zero times, timescale 44100, the duration, then four bytes of
  // language and padding.
  const std::string mdhd = FullBox("mdhd", U32(0) + U32(0) + U32(44100) + U32(p.mdhdDuration) + U32(0));
  // The "soun" handler type is what marks the track as sound.
  const std::string hdlr = FullBox("hdlr", U32(0) + "soun" + std::string(12, '\0') + "snd" + '\0');
  return Box("trak", Box("mdia", mdhd + hdlr + Box("minf", stbl)));
}

std::string Ilst() {
  // An item is a box of the tag's type around a data box. Its first word is the value kind (1 for
  // text, 0 for the binary track and genre numbers) and its second word is zero.
  auto item = [](const std::string& type, const std::string& value, uint32_t kind = 1) {
    return Box(type, Box("data", U32(kind) + U32(0) + value));
  };
  // trkn's value is two padding bytes, track 7 and total 9; gnre holds the number 18.
  return Box("ilst", item("\xa9nam", "Tätel") +
                         item("\xa9"
                              "ART",
                              "Artist") +
                         item("trkn", U16(0) + U16(7) + U16(9), 0) + item("gnre", U16(18), 0));
}

// ftyp, moov, mdat with 60 bytes of samples; the chunk offsets point into mdat.
std::string Mp4(TrackParts p, bool withTags = false) {
  const std::string ftyp = Box("ftyp", "M4A " + U32(0) + "isom");
  // The tags sit in udta > meta (a full box) > ilst, after a "mdir" handler.
  const std::string udta =
      withTags ? Box("udta", FullBox("meta", FullBox("hdlr", U32(0) + "mdir" + std::string(13, '\0')) + Ilst())) : "";
  // The chunk offsets are fixed-width whatever base is, so moov built with base 0 already has its
  // final size. That size, plus ftyp and the 8-byte mdat header, gives where the samples start.
  auto build = [&](uint64_t base) {
    p.chunks = p.wide ? FullBox("co64", U32(2) + U32(0) + U32(uint32_t(base)) + U32(0) + U32(uint32_t(base + 30)))
                      : FullBox("stco", U32(2) + U32(uint32_t(base)) + U32(uint32_t(base + 30)));
    return Box("moov", Trak(p) + udta);
  };
  const size_t moovSize = build(0).size();
  const uint64_t base = ftyp.size() + moovSize + 8;
  std::string samples;
  // Byte i of mdat holds the value i, so the first byte read tells at which mdat offset a read
  // landed.
  for (int i = 0; i < 60; ++i) samples += char(i);
  return ftyp + build(base) + Box("mdat", samples);
}

// The input is handed back to the caller because ReadSample needs it again after Open.
bool OpenBytes(const std::string& bytes, Mp4File& file, Ref<IMediaInput>& input) {
  input = Ref<IMediaInput>(new CMIMemory(bytes));
  return file.Open(*input) == kOk;
}

TEST(Mp4BoxReaderTest, SampleTablesLayTheSamplesOutInTheirChunks) {
  // Both the 32-bit stco and the 64-bit co64 chunk tables must give the same layout.
  for (const bool wide : {false, true}) {
    TrackParts p;
    p.wide = wide;
    Mp4File file;
    Ref<IMediaInput> in;
    ASSERT_TRUE(OpenBytes(Mp4(p), file, in)) << wide;
    ASSERT_EQ(file.Tracks().size(), 1u);
    const Mp4Track& t = file.Tracks()[0];
    EXPECT_TRUE(t.isSound);
    EXPECT_EQ(t.timescale, 44100u);
    EXPECT_EQ(t.duration, 3072u);
    EXPECT_EQ(t.objectType, 0x40);
    EXPECT_EQ(t.decoderConfig, (std::vector<uint8_t>{0x12, 0x10}));
    ASSERT_EQ(t.sampleCount, 3u);
    std::vector<uint8_t> bytes;
    uint32_t duration = 0;
    // Index 2 is the third sample, the one alone in the second chunk.
    ASSERT_TRUE(file.ReadSample(*in, t, 2, bytes, duration));
    ASSERT_EQ(bytes.size(), 30u);
    EXPECT_EQ(bytes[0], 30);  // the second chunk starts 30 bytes into mdat
    EXPECT_EQ(duration, 1024u);
    // Time 2047 falls in sample 1 because 2047 / 1024 = 1, and sample 2 starts at 2 × 1024.
    EXPECT_EQ(Mp4File::SampleAtTime(t, 2047), 1u);
    EXPECT_EQ(Mp4File::SampleTime(t, 2), 2048u);
  }
}

TEST(Mp4BoxReaderTest, TagsComeFromTheItemList) {
  Mp4File file;
  Ref<IMediaInput> in;
  ASSERT_TRUE(OpenBytes(Mp4(TrackParts{}, true), file, in));
  EXPECT_EQ(file.Tags().title, u"Tätel");
  EXPECT_EQ(file.Tags().artist, u"Artist");
  EXPECT_EQ(file.Tags().track, 7u);
  EXPECT_EQ(file.Tags().genre, u"Rock");  // numeric genre 18: the ID3v1 list from 1
}

TEST(Mp4BoxReaderTest, SixtyFourBitAndOpenEndedBoxSizesAreFollowed) {
  const std::string normal = Mp4(TrackParts{});
  // The same movie in a 64-bit box, then an mdat whose size 0 runs to the end of the file.
  const size_t moovAt = normal.find("moov") - 4;
  const size_t mdatAt = normal.find("mdat", moovAt) - 4;
  const std::string moovBody = normal.substr(moovAt + 8, mdatAt - moovAt - 8);
  // The 64-bit moov header is 16 bytes instead of 8. Everything after it, mdat included, moves 8
  // bytes on while the chunk offsets keep their old values.
  const std::string file =
      normal.substr(0, moovAt) + WideBox("moov", moovBody) + U32(0) + "mdat" + normal.substr(mdatAt + 8);
  Mp4File reader;
  Ref<IMediaInput> in;
  ASSERT_TRUE(OpenBytes(file, reader, in));
  ASSERT_EQ(reader.Tracks().size(), 1u);
  std::vector<uint8_t> bytes;
  uint32_t duration;
  ASSERT_TRUE(reader.ReadSample(*in, reader.Tracks()[0], 2, bytes, duration));
  EXPECT_EQ(bytes[0], 22);  // the offsets were written for the 8-byte header: they now land 8 bytes early
}

TEST(Mp4BoxReaderTest, BrokenSizesOffsetsAndCountsAreRefusedSafely) {
  struct Case {
    const char* name;
    std::function<std::string()> make;
    bool opens;
    size_t tracks;
  };
  // opens is what Open returns. In these cases a missing ftyp or a truncated movie fails the whole
  // file, while a broken table or box size still opens it but keeps no track.
  const Case cases[] = {
      {"no ftyp first", [] { return Box("moov", "") + Box("ftyp", "M4A "); }, false, 0},
      {"sample count beyond its table",
       [] {
         TrackParts p;
         // 1000 samples are claimed but only one size follows.
         p.stsz = FullBox("stsz", U32(0) + U32(1000) + U32(10));
         return Mp4(p);
       },
       true, 0},
      {"time table longer than its box",
       [] {
         TrackParts p;
         // 0x10000000 entries of 8 bytes each would need far more than the box holds.
         p.stts = FullBox("stts", U32(0x10000000) + U32(3) + U32(1024));
         return Mp4(p);
       },
       true, 0},
      {"chunk run naming a chunk that isn't there",
       [] {
         TrackParts p;
         // The only run starts at chunk 5 while the chunk table has 2 chunks.
         p.stsc = FullBox("stsc", U32(1) + U32(5) + U32(2) + U32(1));
         return Mp4(p);
       },
       true, 0},
      {"box larger than its parent",
       [] {
         std::string f = Mp4(TrackParts{});
         const size_t trak = f.find("trak") - 4;
         // Setting the top byte of trak's size makes it about 2 GB, far more than moov holds.
         f[trak] = '\x7f';
         return f;
       },
       true, 0},
      {"movie cut short", [] { return Mp4(TrackParts{}).substr(0, 60); }, false, 0},
      {"huge fixed-size sample count",
       [] {
         TrackParts p;
         // A non-zero fixed size of 4 means no size table follows, so nothing in the box bounds
         // the count of 0xffffffff.
         p.stsz = FullBox("stsz", U32(4) + U32(0xffffffff));
         return Mp4(p);
       },
       true, 0},
  };
  for (const Case& c : cases) {
    Mp4File file;
    Ref<IMediaInput> in;
    EXPECT_EQ(OpenBytes(c.make(), file, in), c.opens) << c.name;
    EXPECT_EQ(file.Tracks().size(), c.tracks) << c.name;
  }
}

TEST(Mp4BoxReaderTest, SamplesOutsideTheFileAreNotRead) {
  std::string f = Mp4(TrackParts{});
  f.resize(f.size() - 20);  // the last sample is cut off
  Mp4File file;
  Ref<IMediaInput> in;
  ASSERT_TRUE(OpenBytes(f, file, in));
  ASSERT_EQ(file.Tracks().size(), 1u);
  std::vector<uint8_t> bytes;
  uint32_t duration;
  // Samples sit at mdat offsets 0–9, 10–29 and 30–59. After 20 bytes are cut, mdat's data ends at
  // 40, so sample 1 is whole, sample 2 runs past the end, and index 3 is beyond the 3 samples.
  EXPECT_TRUE(file.ReadSample(*in, file.Tracks()[0], 1, bytes, duration));
  EXPECT_FALSE(file.ReadSample(*in, file.Tracks()[0], 2, bytes, duration));
  EXPECT_FALSE(file.ReadSample(*in, file.Tracks()[0], 3, bytes, duration));
}

TEST(Mp4BoxReaderTest, FfmpegFileHasItsFramesAndTags) {
  if (cz::test::RunCommand("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  cz::test::TempDir dir;
  const std::string path = dir.File("t.m4a");
  ASSERT_EQ(cz::test::RunCommand("ffmpeg -v error -f lavfi -i sine=d=1 -c:a aac -metadata title=Hello -metadata "
                                 "track=3/10 -metadata album=Disc '" +
                                 path + "'"),
            0);
  // The count to match is ffprobe's nb_frames for the stream. It is parsed with stoul, which stops
  // at the trailing newline.
  std::string frames;
  ASSERT_EQ(cz::test::RunCommand("ffprobe -v error -show_entries stream=nb_frames -of csv=p=0 '" + path + "'", &frames),
            0);
  Ref<IMediaInput> in(new CMILocalFile);
  ASSERT_EQ(in->Open(PathFromNative(path)), kOk);
  Mp4File file;
  ASSERT_EQ(file.Open(*in), kOk);
  ASSERT_EQ(file.Tracks().size(), 1u);
  EXPECT_EQ(file.Tracks()[0].sampleCount, uint32_t(std::stoul(frames)));
  EXPECT_EQ(file.Tags().title, u"Hello");
  EXPECT_EQ(file.Tags().album, u"Disc");
  EXPECT_EQ(file.Tags().track, 3u);
}

}  // namespace
}  // namespace cz::engine
