// Writing lyrics into songs: what other taggers read back, the audio left alone, and a song that
// is always either the old file or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/tags/embedded_lyrics.h"
#include "lyrics/tags/id3v2_lyrics_tag.h"
#include "base/text.h"
#include "song_files.h"

namespace cz {
namespace {

using test::TempDir;

// Loads LRC text into doc and fails the test if LoadText does not return kOk.
void LoadLrc(CKzData& doc, const std::string& lrc) { ASSERT_EQ(doc.LoadText(lrc, true, false, false, 0), kOk); }

// Line i gets a time of i hundredths of a second: minutes are i/6000, seconds i/100%60 and
// hundredths i%100. For example, i = 6123 gives [01:01.23].
std::string ManyLines(int count) {
  std::string lrc;
  for (int i = 0; i < count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "[%02d:%02d.%02d]Line number %d\n", i / 6000, i / 100 % 60, i % 100, i);
    lrc += line;
  }
  return lrc;
}

TEST(Id3v2Write, SongWithoutTagGetsPaddedTagAndKeepsEveryAudioByte) {
  TempDir dir;
  const std::string song = dir.File("song.mp3");
  const std::string audio = test::MakeMp3(song);
  CKzData doc;
  LoadLrc(doc, "[ti:Rain]\n[00:01.00]One\n[00:02.50]Two\n[00:04.00]Three\n");
  ASSERT_EQ(SaveSylt(doc, PathFromNative(song), kTextFormBytes, 0), kOk);
  const std::string first = test::ReadFileBytes(song);
  ASSERT_EQ(first.compare(0, 4, "ID3\x03"), 0);
  // The bytes added in front of the audio, the tag and its padding, must come to a multiple of
  // 512.
  EXPECT_EQ((first.size() - audio.size()) % 512, 0u);
  EXPECT_EQ(test::AfterId3v2(first), audio);
  const std::string dump = test::MutagenDump(song);
  EXPECT_NE(dump.find(R"("text": [["One", 1000], ["Two", 2500], ["Three", 4000]])"), std::string::npos) << dump;
  // The description joins a title line built from the [ti] tag and a saved-by line with CRLF.
  EXPECT_NE(dump.find(R"("desc": "Title: Rain\r\nLyrics was Saved by Cadenzo.")"), std::string::npos) << dump;
  // The same lyrics again: not a byte changes.
  ASSERT_EQ(SaveSylt(doc, PathFromNative(song), kTextFormBytes, 0), kOk);
  EXPECT_EQ(test::ReadFileBytes(song), first);
}

TEST(Id3v2Write, Utf16EntriesCarryTheirOwnMarkAndLineBreaksLeadTheNextText) {
  TempDir dir;
  const std::string song = dir.File("wide.mp3");
  const std::string audio = test::MakeMp3(song);
  CKzData doc;
  LoadLrc(doc, "[00:01.00]\xE6\xAD\x8C One\n[00:02.00]Two\n");
  // With linePerEntry off, a line break is written as a leading "\n" on the next entry's text,
  // which mutagen shows as "\nTwo".
  doc.Info().linePerEntry = false;
  ASSERT_EQ(SaveSylt(doc, PathFromNative(song), kTextFormUtf16, 0), kOk);
  const std::string dump = test::MutagenDump(song);
  // Encoding 1 is UTF-16 with a byte-order mark.
  EXPECT_NE(dump.find(R"("encoding": 1)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"text\": [[\"\xE6\xAD\x8C One\", 1000], [\"\\nTwo\", 2000]]"), std::string::npos) << dump;
  // Read back by us: the same lines.
  CID3v2IF tag;
  ID3v2LyricsInfo info;
  ASSERT_EQ(tag.Open(PathFromNative(song), false, false), kOk);
  ASSERT_EQ(tag.ReadLyrics(info), kOk);
  ASSERT_EQ(info.sylt.size(), 1u);
  CKzData back;
  ASSERT_EQ(LoadSylt(back, info.sylt[0], false, 0), kOk);
  ASSERT_EQ(back.GetLineCount(), 2);
  EXPECT_EQ(back.GetLine(0)->JoinedText(), u"\u6B4C One");
  EXPECT_EQ(back.GetLine(1)->begin, 2000);
  EXPECT_EQ(test::AfterId3v2(test::ReadFileBytes(song)), audio);
}

TEST(Id3v2Write, GrowingAndShrinkingATagOfAnotherTaggerKeepsItsFramesAndTheAudio) {
  TempDir dir;
  const std::string song = dir.File("grow.mp3");
  const std::string audio = test::MakeMp3(song);
  ASSERT_EQ(test::RunCommand("id3v2 -t 'Kept Title' -a 'Kept Artist' '" + song + "'"), 0);
  const std::string tagged = test::ReadFileBytes(song);
  // The id3v2 tool also leaves an ID3v1 tag in the last 128 bytes, which must survive the growing
  // tag.
  const std::string id3v1 = tagged.substr(tagged.size() - 128);
  CKzData doc;
  LoadLrc(doc, ManyLines(3000));
  ASSERT_EQ(SaveUslt(doc, PathFromNative(song), kTextFormUtf16, 0), kOk);
  std::string grown = test::ReadFileBytes(song);
  // 3000 lyric lines of about 20 bytes each, saved as UTF-16, grow the file by more than 30000
  // bytes.
  EXPECT_GT(grown.size(), tagged.size() + 30000);
  EXPECT_EQ(test::AfterId3v2(grown), test::AfterId3v2(tagged));  // audio and ID3v1 tag
  EXPECT_EQ(grown.substr(grown.size() - 128), id3v1);
  std::string dump = test::MutagenDump(song);
  EXPECT_NE(dump.find(R"("frames": ["TIT2", "TPE1", "USLT"])"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Line number 2999"), std::string::npos);

  // Smaller lyrics: the tag keeps its size, the rest is padding.
  CKzData small;
  LoadLrc(small, "[00:01.00]Short\n");
  ASSERT_EQ(SaveUslt(small, PathFromNative(song), kTextFormUtf16, 0), kOk);
  const std::string shrunk = test::ReadFileBytes(song);
  // A smaller text keeps the grown tag's size, so the audio behind it never moves again.
  EXPECT_EQ(shrunk.size(), grown.size());
  EXPECT_EQ(test::AfterId3v2(shrunk), test::AfterId3v2(tagged));
  dump = test::MutagenDump(song);
  // USLT text lines end in CRLF.
  EXPECT_NE(dump.find(R"("text": "Short\r\n")"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("Line number"), std::string::npos);
}

TEST(Id3v2Write, Version2TagGetsThreeLetterFrames) {
  TempDir dir;
  const std::string song = dir.File("v22.mp3");
  const std::string audio = test::MakeMp3(song);
  // A version 2.2 TT2 frame of size 6: encoding 0 followed by "Title".
  const std::string tit = std::string("TT2\0\0\x06\0Title", 12);
  // Only the last synchsafe size byte is set, which is enough because the body is 12 + 20 = 32
  // bytes, below 128.
  std::string tag = std::string("ID3\x02\0\0\0\0\0", 9) + char(tit.size() + 20) + tit + std::string(20, '\0');
  test::WriteFileBytes(song, tag + audio);
  CKzData doc;
  LoadLrc(doc, "[00:01.00]One\n");
  ASSERT_EQ(SaveSylt(doc, PathFromNative(song), kTextFormBytes, 0), kOk);
  const std::string bytes = test::ReadFileBytes(song);
  // Byte 3, the major version, stays 2, so the lyrics go in as an SLT frame. mutagen lists frames
  // under their four-letter names.
  EXPECT_EQ(bytes[3], 2);
  EXPECT_NE(bytes.find("SLT"), std::string::npos);
  EXPECT_EQ(bytes.find("SYLT"), std::string::npos);
  EXPECT_EQ(test::AfterId3v2(bytes), audio);
  const std::string dump = test::MutagenDump(song);
  EXPECT_NE(dump.find(R"("text": [["One", 1000]])"), std::string::npos) << dump;
  EXPECT_NE(dump.find(R"("frames": ["SYLT", "TIT2"])"), std::string::npos) << dump;
}

TEST(Id3v2Write, ReplacedFrameLosesTheFlagsOfItsOldDataAndUnsynchronisationIsNotWritten) {
  TempDir dir;
  const std::string song = dir.File("flags.mp3");
  const std::string audio = test::MakeMp3(song);
  // Version 3, tag-level unsynchronisation, a USLT frame with a group byte (format flag 0x20).
  const std::string data = std::string("\x07\0eng\0Old", 9);
  // A version 2.3 frame header with a one-byte size and the flags 00 20, where 0x20 is the group
  // flag.
  std::string frame = "USLT" + std::string("\0\0\0", 3) + char(data.size()) + std::string("\0\x20", 2) + data;
  std::string body = frame + std::string(30, '\0');
  // Flag 0x80 marks unsynchronisation. The size is written in the last two synchsafe bytes, which
  // is enough for bodies under 16384 bytes.
  std::string tag = std::string("ID3\x03\0\x80\0\0", 8) + char(body.size() >> 7) + char(body.size() & 0x7F) + body;
  test::WriteFileBytes(song, tag + audio);
  CID3v2IF t;
  ASSERT_EQ(t.Open(PathFromNative(song), true, false), kOk);
  ID3v2LyricsInfo info;
  ASSERT_EQ(t.ReadLyrics(info), kOk);
  ASSERT_EQ(info.uslt.size(), 1u);
  EXPECT_EQ(info.uslt[0].text, "Old");
  info.uslt[0].text = "New";
  ASSERT_EQ(t.WriteLyrics(info), kOk);
  ASSERT_EQ(t.Frames().size(), 1u);
  EXPECT_FALSE(t.Frames()[0]->header.grouping);
  ASSERT_EQ(t.Write(), kOk);
  const std::string bytes = test::ReadFileBytes(song);
  EXPECT_EQ(bytes[5], 0);  // no unsynchronisation flag
  // Bytes 18–19 are the first frame's flags: 10 bytes of tag header, then 4 of id and 4 of size.
  EXPECT_EQ(bytes.substr(10 + 8, 2), std::string("\0\0", 2));
  EXPECT_EQ(test::AfterId3v2(bytes), audio);
  EXPECT_NE(test::MutagenDump(song).find(R"("text": "New")"), std::string::npos);
}

TEST(Id3v2Write, LanguageThatIsNotThreeLettersIsWrittenAsXXX) {
  CID3v2FrameParserSynLyrics parser;
  SyltRecord r;
  r.language = "en";
  // Byte 0 of the built frame is the encoding and bytes 1–3 are the language.
  EXPECT_EQ(parser.Build(r).substr(1, 3), "XXX");
}

// A writer killed at any moment leaves the old song or the new one.
TEST(Id3v2Write, KilledWhileGrowingTheTagLeavesTheOldOrTheNewSong) {
  TempDir dir;
  const std::string song = dir.File("crash.mp3");
  // 2000 kB of PCM makes a larger song, so rewriting it takes long enough to be cut off part way.
  test::MakeMp3(song, 2000);
  const std::string old = test::ReadFileBytes(song);
  std::string bigger;
  {
    const std::string copy = dir.File("expected.mp3");
    test::WriteFileBytes(copy, old);
    CKzData doc;
    LoadLrc(doc, ManyLines(20000));
    // Saving the same lyrics into a copy gives the exact bytes that a finished save must leave.
    ASSERT_EQ(SaveSylt(doc, PathFromNative(copy), kTextFormUtf16, 0), kOk);
    bigger = test::ReadFileBytes(copy);
  }
  // A fixed seed repeats the same kill delays on every run.
  std::mt19937 rng(12345);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 25; ++round) {
    test::WriteFileBytes(song, old);
    // The child saves and exits 0 or 1, while the parent kills it after a random 0–120 ms, since
    // usleep counts microseconds.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CKzData doc;
      doc.LoadText(ManyLines(20000), true, false, false, 0);
      _exit(SaveSylt(doc, PathFromNative(song), kTextFormUtf16, 0) == kOk ? 0 : 1);
    }
    usleep(std::uniform_int_distribution<int>(0, 120000)(rng));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string now = test::ReadFileBytes(song);
    // Each round must end with the song byte-for-byte equal to either the old file or the finished
    // one.
    ASSERT_TRUE(now == old || now == bigger) << "round " << round << ": " << now.size() << " bytes";
    (now == old ? sawOld : sawNew)++;
  }
  EXPECT_GT(sawOld + sawNew, 0);
}

}  // namespace
}  // namespace cz

namespace cz {
namespace {

TEST(Id3v2Write, Utf8LyricsGoIntoTheFrameAsUtf16ForOtherTaggers) {
  test::TempDir dir;
  const std::string song = dir.File("utf8.mp3");
  test::MakeMp3(song);
  CKzData doc;
  ASSERT_EQ(doc.LoadText("[00:01.00]Gr\xC3\xBC\xC3\x9F"
                         "e\n",
                         true, false, false, 0),
            kOk);
  // UTF-8 text loads as a byte text form, yet the save must choose encoding 1 so other taggers
  // read it as UTF-16.
  ASSERT_EQ(doc.TextForm(), kTextFormBytes);
  ASSERT_EQ(SaveSylt(doc, PathFromNative(song), doc.TextForm(), doc.CodePageId()), kOk);
  const std::string dump = test::MutagenDump(song);
  EXPECT_NE(dump.find("\"encoding\": 1"), std::string::npos) << dump;
  EXPECT_NE(dump.find("[[\"Gr\xC3\xBC\xC3\x9F"
                      "e\", 1000]]"),
            std::string::npos)
      << dump;
}

}  // namespace
}  // namespace cz
