// Reading ID3v2 lyrics frames written by other taggers and by hand.
#include <gtest/gtest.h>

#include "lyrics/tags/id3v2_lyrics_tag.h"
#include "base/text.h"
#include "song_files.h"

namespace cz {
namespace {

using test::TempDir;

// Opens the song and reads its lyrics frames only when opening returned kOk. The status of
// whichever step ran last goes to result when one is given. After a failed open, the returned info
// is left as constructed, so callers that care check result before the info.
ID3v2LyricsInfo ReadInfo(const std::string& path, Result* result = nullptr) {
  CID3v2IF tag;
  ID3v2LyricsInfo info;
  Result r = tag.Open(PathFromNative(path), false, false);
  if (r == kOk) r = tag.ReadLyrics(info);
  if (result) *result = r;
  return info;
}

// Byte-encoded records keep an entry's text in bytes, and UTF-16 records keep it in text.
// Converting the bytes lets every test compare both kinds against one u16 literal.
std::u16string EntryText(const SyltRecord& r, const SyltEntry& e) {
  return r.IsUtf16() ? e.text : Utf8ToUtf16(e.bytes);  // the byte texts here are ASCII
}

struct MutagenCase {
  int version;
  int encoding;
};

class MutagenFixture : public testing::TestWithParam<MutagenCase> {};

TEST_P(MutagenFixture, SyltAndUsltFramesReadAsMutagenWroteThem) {
  // Encoding 0 is the only byte encoding, so wide is true for the other three. The test expects
  // even encoding 3 to come back as a UTF-16 record.
  const auto [version, encoding] = GetParam();
  TempDir dir;
  const std::string song = dir.File("song.mp3");
  test::MakeMp3(song);
  const bool wide = encoding != 0;
  // Wide cases get a line with non-ASCII UTF-8 characters, which exercises the UTF-16 path.
  // Byte-encoded cases stay plain ASCII.
  const std::string line2 = wide ? "Zwei \xC3\xBC \xE6\xAD\x8C" : "Two";
  // The JSON gives mutagen one SYLT frame and one USLT frame, both with the case's encoding. The
  // SYLT frame holds three entries with times in milliseconds, and its third text starts with a
  // newline.
  test::MutagenWrite(song, version,
                     R"({"sylt": [{"encoding": )" + std::to_string(encoding) +
                         R"(, "lang": "deu", "desc": "Synced", "text": [["One", 1000], [")" + line2 +
                         R"(", 2500], ["\nThree", 4000]]}], "uslt": [{"encoding": )" + std::to_string(encoding) +
                         R"(, "lang": "eng", "desc": "Plain", "text": "First\nSecond"}]})");
  Result r;
  const ID3v2LyricsInfo info = ReadInfo(song, &r);
  ASSERT_EQ(r, kOk);
  ASSERT_EQ(info.sylt.size(), 1u);
  const SyltRecord& s = info.sylt[0];
  EXPECT_EQ(s.language, "deu");
  EXPECT_EQ(s.IsUtf16(), wide);
  EXPECT_TRUE(s.timeInMs);
  // "\nThree" is a line break followed by the entry.
  ASSERT_EQ(s.entries.size(), 4u);
  // The newline came out as an entry of its own rather than each entry being one line, so the
  // record is not marked one entry per line.
  EXPECT_FALSE(s.oneEntryPerLine);
  EXPECT_EQ(EntryText(s, s.entries[0]), u"One");
  EXPECT_EQ(s.entries[0].time, 1000u);
  EXPECT_EQ(EntryText(s, s.entries[1]), Utf8ToUtf16(line2));
  EXPECT_EQ(s.entries[1].time, 2500u);
  EXPECT_TRUE(s.entries[2].isLineBreak);
  EXPECT_EQ(EntryText(s, s.entries[3]), u"Three");
  EXPECT_EQ(s.entries[3].time, 4000u);
  // Wide records keep the description in descriptionW and byte records in description. The USLT
  // record below splits its text and description the same way.
  EXPECT_EQ(wide ? s.descriptionW : Utf8ToUtf16(s.description), u"Synced");
  ASSERT_EQ(info.uslt.size(), 1u);
  const UsltRecord& u = info.uslt[0];
  EXPECT_EQ(u.language, "eng");
  EXPECT_EQ(wide ? u.textW : Utf8ToUtf16(u.text), u"First\nSecond");
  EXPECT_EQ(wide ? u.descriptionW : Utf8ToUtf16(u.description), u"Plain");
}

// Encodings: 0 bytes, 1 UTF-16 with marks, 2 UTF-16 big-endian and 3 UTF-8 (version 4 only).
INSTANTIATE_TEST_SUITE_P(VersionsAndEncodings, MutagenFixture,
                         testing::Values(MutagenCase{3, 0}, MutagenCase{3, 1}, MutagenCase{4, 0}, MutagenCase{4, 1},
                                         MutagenCase{4, 2}, MutagenCase{4, 3}));

// How kid3-cli encodes its frame is not fixed here, so the text is compared through whichever
// field IsUtf16 selects. The id3v2 tool's "desc:text:lang" argument supplies the description, text
// and language, which are read back as bytes.
TEST(Id3v2Read, UsltFromKid3AndId3v2Tools) {
  TempDir dir;
  const std::string a = dir.File("kid3.mp3"), b = dir.File("id3v2.mp3");
  test::MakeMp3(a);
  test::MakeMp3(b);
  ASSERT_EQ(test::RunCommand("kid3-cli -c \"set lyrics 'Kid one\nKid two'\" '" + a + "'"), 0);
  ASSERT_EQ(test::RunCommand("id3v2 --USLT 'mydesc:Tool lyrics:eng' -t 'T' '" + b + "'"), 0);
  const auto ia = ReadInfo(a), ib = ReadInfo(b);
  ASSERT_EQ(ia.uslt.size(), 1u);
  EXPECT_EQ(ia.uslt[0].IsUtf16() ? U8(ia.uslt[0].textW) : ia.uslt[0].text, "Kid one\nKid two");
  ASSERT_EQ(ib.uslt.size(), 1u);
  EXPECT_EQ(ib.uslt[0].text, "Tool lyrics");
  EXPECT_EQ(ib.uslt[0].description, "mydesc");
  EXPECT_EQ(ib.uslt[0].language, "eng");
}

// ---- Hand-made tags -------------------------------------------------------------------------

std::string Synchsafe(uint32_t v) {
  std::string s;
  // Each byte carries seven bits, most significant first, with the top bit always clear, so four
  // bytes cover 28 bits. For example, 300 is 0x12C: 300 >> 7 = 2 and 300 & 0x7F = 0x2C, giving 00
  // 00 02 2C.
  for (int shift = 21; shift >= 0; shift -= 7) s.push_back(static_cast<char>((v >> shift) & 0x7F));
  return s;
}
// Writes the low n bytes of v in big-endian order and drops any higher bytes. For example, Be(500,
// 4) gives 00 00 01 F4.
std::string Be(uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}
std::string Tag(int version, uint8_t flags, const std::string& body) {
  // Builds the 10-byte header: "ID3", the major version, revision 0, the flags and the synchsafe
  // size of the body, which excludes the header itself. The body follows the header.
  return std::string("ID3") + char(version) + '\0' + char(flags) + Synchsafe(body.size()) + body;
}
// A version 2.2 frame has a three-letter id and a plain 3-byte size, and no flag bytes.
std::string FrameV2(const std::string& id, const std::string& data) { return id + Be(data.size(), 3) + data; }
// A version 2.3 frame has a 4-byte plain big-endian size, then a status byte of 0 and the
// format-flags byte.
std::string FrameV3(const std::string& id, const std::string& data, uint8_t format = 0) {
  return id + Be(data.size(), 4) + '\0' + char(format) + data;
}
// Differs from the version 2.3 layout only in using a synchsafe size.
std::string FrameV4(const std::string& id, const std::string& data, uint8_t format = 0) {
  return id + Synchsafe(data.size()) + '\0' + char(format) + data;
}
// Byte 0 is the encoding, 0. Bytes 1–3 are the language, byte 4 is time format 2 (milliseconds)
// and byte 5 is content type 1 (lyrics). The NUL-terminated description "d" follows, and then the
// entries.
std::string SyltData(const std::string& lang, const std::string& entries) {
  return std::string("\0", 1) + lang + "\x02\x01" + std::string("d\0", 2) + entries;
}
// Each entry is its text, a NUL terminator and a 4-byte big-endian time.
std::string Entry(const std::string& text, uint32_t ms) { return text + std::string(1, '\0') + Be(ms, 4); }

// A song: the tag, then real MPEG audio.
std::string WriteSong(const TempDir& dir, const std::string& name, const std::string& tag) {
  const std::string path = dir.File(name);
  // MakeMp3 leaves an untagged file and returns its bytes, and the file is then overwritten with
  // the tag in front of those bytes.
  const std::string audio = test::MakeMp3(path);
  test::WriteFileBytes(path, tag + audio);
  return path;
}

TEST(Id3v2Read, Version2TagWithSltAndUltFrames) {
  TempDir dir;
  // The body is a title frame, then an SLT frame with "A" at 100 and a newline-led "B" at 200,
  // then a ULT frame and 20 zero bytes of padding. The ULT data is encoding 0, "eng", an empty
  // description and "Words", 10 bytes in all.
  const std::string body = FrameV2("TT2", std::string("\0Title", 6)) +
                           FrameV2("SLT", SyltData("eng", Entry("A", 100) + "\n" + Entry("B", 200))) +
                           FrameV2("ULT", std::string("\0eng\0Words", 10)) + std::string(20, '\0');
  const std::string song = WriteSong(dir, "v22.mp3", Tag(2, 0, body));
  const auto info = ReadInfo(song);
  ASSERT_EQ(info.sylt.size(), 1u);
  // The leading newline becomes its own line-break entry, which leaves "B" alone as the third
  // entry.
  ASSERT_EQ(info.sylt[0].entries.size(), 3u);
  EXPECT_EQ(info.sylt[0].entries[2].bytes, "B");
  ASSERT_EQ(info.uslt.size(), 1u);
  EXPECT_EQ(info.uslt[0].text, "Words");
  // mutagen reads the same frames.
  const std::string dump = test::MutagenDump(song);
  EXPECT_NE(dump.find(R"("text": [["A", 100], ["\nB", 200]])"), std::string::npos) << dump;
}

TEST(Id3v2Read, TagLevelUnsynchronisationIsUndone) {
  TempDir dir;
  // Times with 0xFF bytes: FF 00 is stored for each FF of the frame.
  const std::string frame = FrameV3("SYLT", SyltData("eng", Entry("X", 0x00FF00FF)));
  std::string unsynced;
  // The stuffing covers the whole frame, header included, as tag-level unsynchronisation does in
  // version 3.
  for (char c : frame) {
    unsynced.push_back(c);
    if (static_cast<unsigned char>(c) == 0xFF) unsynced.push_back('\0');
  }
  // Flag 0x80 marks the tag as unsynchronised. The body size counts the inserted zero bytes.
  const std::string song = WriteSong(dir, "unsync.mp3", Tag(3, 0x80, unsynced + std::string(10, '\0')));
  const auto info = ReadInfo(song);
  ASSERT_EQ(info.sylt.size(), 1u);
  ASSERT_EQ(info.sylt[0].entries.size(), 1u);
  EXPECT_EQ(info.sylt[0].entries[0].time, 0x00FF00FFu);
  // 16711935 is 0x00FF00FF in decimal, the form in which mutagen prints the time.
  EXPECT_NE(test::MutagenDump(song).find(R"([["X", 16711935]])"), std::string::npos);
}

TEST(Id3v2Read, Version4FrameLayersAreUndone) {
  TempDir dir;
  // Grouping byte, data-length indicator and unsynchronisation on one frame.
  const std::string data = std::string("\x00", 1) + "eng" + std::string("\0", 1) + "Lyr\xFF\xE0ics";
  std::string unsynced;
  for (size_t i = 0; i < data.size(); ++i) {
    unsynced.push_back(data[i]);
    if (static_cast<unsigned char>(data[i]) == 0xFF) unsynced.push_back('\0');
  }
  // In the format flags 0x43, 0x40 is the grouping byte, 0x02 is unsynchronisation and 0x01 is the
  // data-length indicator. The indicator holds the size of the data before the zero bytes were
  // inserted.
  const std::string frame = FrameV4("USLT", std::string("\x07", 1) + Synchsafe(data.size()) + unsynced, 0x43);
  const std::string song = WriteSong(dir, "layers.mp3", Tag(4, 0, frame + std::string(10, '\0')));
  const auto info = ReadInfo(song);
  ASSERT_EQ(info.uslt.size(), 1u);
  EXPECT_EQ(info.uslt[0].text, "Lyr\xFF\xE0ics");
}

TEST(Id3v2Read, Utf16EntriesWithoutMarkAreLittleEndianAndALoneLineFeedBreaksTheLine) {
  TempDir dir;
  // Description with a big-endian mark; entries: "A" without a mark, then a mark and a lone line
  // feed, then "B" with a little-endian mark.
  std::string d = std::string("\x01", 1) + "eng\x02\x01" + std::string("\xFE\xFF\x00\x64\x00\x00", 6);
  // "A" as 41 00 with no mark, followed by the terminator 00 00 and time 10.
  d += std::string("A\0\0\0", 4) + Be(10, 4);
  // No terminator follows this line feed. The units up to the next 00 00 are line feed, mark and
  // "B", and the expectations below require the reader to split the line feed off as a break and
  // read "B" little-endian.
  d += std::string("\xFF\xFE\x0A\x00", 4);
  d += std::string(
           "\xFF\xFE"
           "B\0\0\0",
           6) +
       Be(20, 4);
  const std::string song = WriteSong(dir, "utf16.mp3", Tag(3, 0, FrameV3("SYLT", d)));
  const auto info = ReadInfo(song);
  ASSERT_EQ(info.sylt.size(), 1u);
  const SyltRecord& s = info.sylt[0];
  EXPECT_EQ(s.descriptionW, u"d");
  ASSERT_EQ(s.entries.size(), 3u);
  EXPECT_EQ(s.entries[0].text, u"A");
  EXPECT_TRUE(s.entries[1].isLineBreak);
  EXPECT_EQ(s.entries[2].text, u"B");
  EXPECT_EQ(s.entries[2].time, 20u);
}

// The extension counts as well as the bytes: the same tag gives kFileNotSupported for .wma, and an
// upper-case .MP3 is accepted.
TEST(Id3v2Read, OpenResults) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    Result expected;
  };
  const std::string audio = "\xFF\xFB\x90\x64" + std::string(400, '\x11');
  const Case cases[] = {
      {"no_tag.mp3", audio, kNoId3v2Tag},
      // "ID3" inside the audio is not a tag.
      {"late.mp3", audio + Tag(3, 0, std::string(10, '\0')), kNoId3v2Tag},
      {"version5.mp3", Tag(5, 0, std::string(10, '\0')) + audio, kUnsupportedId3v2Version},
      {"past_end.mp3", Tag(3, 0, "TIT2" + Be(500, 4) + std::string(2, '\0') + "abc") + audio, kInvalidId3v2Frame},
      // "Read file FAILED." with the sizes (tag_file_failures_test).
      {"short.mp3", Tag(3, 0, std::string(100, '\0')).substr(0, 50), kLastErrorText},
      {"CAPITALS.MP3", Tag(3, 0, FrameV3("TIT2", std::string("\0x", 2))) + audio, kOk},
      {"song.wma", Tag(3, 0, std::string(10, '\0')) + audio, kFileNotSupported},
  };
  // Each case runs on a fresh CID3v2, so no state from an earlier case carries over.
  for (const auto& c : cases) {
    test::WriteFileBytes(dir.File(c.name), c.bytes);
    CID3v2 tag;
    EXPECT_EQ(tag.Open(PathFromNative(dir.File(c.name)), false, false), c.expected) << c.name;
  }
  CID3v2 missing;
  // A file that is missing gives kLastErrorText, and the error text starts with the file name
  // followed by ": ".
  EXPECT_EQ(missing.Open(PathFromNative(dir.File("missing.mp3")), false, false), kLastErrorText);
  EXPECT_NE(LastErrorText().find(u"missing.mp3: "), std::u16string::npos);
}

TEST(Id3v2Read, SyltOfOtherContentTypeIsNotLyrics) {
  TempDir dir;
  std::string d = SyltData("eng", Entry("A", 1));
  // Byte 5 of the SYLT data is the content type, after the encoding at byte 0, the language at
  // bytes 1–3 and the time format at byte 4.
  d[5] = 2;  // content type: transcription
  const auto info = ReadInfo(WriteSong(dir, "type2.mp3", Tag(3, 0, FrameV3("SYLT", d))));
  EXPECT_TRUE(info.sylt.empty());
}

}  // namespace
}  // namespace cz

namespace cz {
namespace {

TEST(Id3v2Parse, ExtendedHeadersAndFootersFindTheFramesAndAreWrittenSoundly) {
  const std::string uslt = std::string("\0eng\0Words", 10);
  // Version 3 counts the extended header without its size field, version 4 with it.
  const std::string ext3 = Be(6, 4) + std::string(6, '\0');
  // The version 4 extended header has a synchsafe size of 6, a flag-byte count of 1 and one flag
  // byte of 0.
  const std::string ext4 = Synchsafe(6) + std::string("\x01\x00", 2);
  struct Case {
    const char* name;
    int version;
    uint8_t flags;
    std::string body;
    bool footer;
  };
  const Case cases[] = {
      {"v3 extended", 3, 0x40, ext3 + FrameV3("USLT", uslt), false},
      {"v4 extended", 4, 0x40, ext4 + FrameV4("USLT", uslt), false},
      {"v4 footer", 4, 0x10, FrameV4("USLT", uslt), true},
  };
  for (const auto& c : cases) {
    std::string tag = Tag(c.version, c.flags, c.body);
    // A version 4 footer is "3DI" followed by bytes 3–9 of the header: version, revision, flags
    // and size. Header flag 0x10 announces the footer.
    if (c.footer) tag += "3DI" + tag.substr(3, 7);
    CID3v2IF t;
    ASSERT_EQ(t.ParseTag(tag), kOk) << c.name;
    ID3v2LyricsInfo info;
    ASSERT_EQ(t.ReadLyrics(info), kOk);
    ASSERT_EQ(info.uslt.size(), 1u) << c.name;
    EXPECT_EQ(info.uslt[0].text, "Words") << c.name;
    // Written back without the extended header (its checks would no longer hold); a footer stays.
    const std::string written = t.BuildTag();
    // Byte 5 is the header flags byte, and its extended-header bit must be clear.
    EXPECT_EQ(written[5] & 0x40, 0) << c.name;
    // The last 10 bytes must start with "3DI" exactly when the case had a footer.
    EXPECT_EQ(written.size() >= 10 && written.compare(written.size() - 10, 3, "3DI") == 0, c.footer) << c.name;
    CID3v2IF again;
    ASSERT_EQ(again.ParseTag(written), kOk) << c.name;
    ASSERT_EQ(again.Frames().size(), 1u) << c.name;
    // The reparsed tag must hold the single USLT frame with its data bytes unchanged.
    EXPECT_EQ(again.Frames()[0]->Data(), uslt) << c.name;
  }
}

}  // namespace
}  // namespace cz
