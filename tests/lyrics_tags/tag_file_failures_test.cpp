// Tag readers given what is not a song file, or a song whose tag is cut short: they answer at once,
// and say which file and what is wrong with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include "tags/id3v1.h"
#include "tags/id3v2_tag.h"
#include "lyrics/tags/lyrics3v2.h"
#include "base/text.h"
#include "song_files.h"

namespace cz {
namespace {

using test::TempDir;

// A pipe without a writer: opening it for reading the ordinary way waits for ever.
TEST(TagFiles, ReadersDoNotWaitOnAPipe) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.mp3");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::u16string path = U16(fifo);
  struct Reader {
    const char* name;
    std::function<bool()> read;  // true when it read something
  };
  const Reader readers[] = {
      {"ID3v1", [&] { return CID3v1().Read(path); }},
      {"Lyrics3v2",
       [&] {
         std::string out;
         return CLyrics3v2::ReadLyrics(path, out) == kOk;
       }},
      {"ID3v2",
       [&] {
         CID3v2 tag;
         const bool ok = tag.Open(path, false, false) == kOk;
         EXPECT_NE(LastErrorText().find(path + u" is a pipe"), std::u16string::npos) << U8(LastErrorText());
         return ok;
       }},
  };
  for (const Reader& r : readers) {
    auto result = std::async(std::launch::async, r.read);
    if (result.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      ADD_FAILURE() << r.name << " waits on the pipe";
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets the blocked open go on
      result.wait();
      close(writer);
      continue;
    }
    EXPECT_FALSE(result.get()) << r.name;
  }
}

TEST(TagFiles, AnId3v2SizePastTheEndIsNamed) {
  TempDir dir;
  const std::string song = dir.File("cut.mp3");
  // A tag header claiming 0x7F7F bytes (synchsafe 0x3FFF = 16383) in front of 200 bytes.
  test::WriteFileBytes(song, std::string("ID3\x03\x00\x00\x00\x00\x7F\x7F", 10) + std::string(200, 'a'));
  CID3v2 tag;
  EXPECT_EQ(tag.Open(U16(song), false, false), kLastErrorText);
  EXPECT_EQ(U8(LastErrorText()), "Read file FAILED. " + song +
                                     ": its ID3v2 tag at byte 0 gives a size of 16393 bytes, past the end of the "
                                     "file (210 bytes).");
}

TEST(TagFiles, EmbedNamesWhatIsWrongWithTheSong) {
  TempDir dir;
  const std::string lyrics = dir.File("a.lrc");
  test::WriteFileBytes(lyrics, "[00:01.00]one\n");
  const std::string folder = dir.File("folder.mp3");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string fifo = dir.File("pipe.mp3");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string song;
    std::string says;
  };
  const Case cases[] = {
      {folder, folder + " is a folder, not a file"},
      {fifo, fifo + " is a pipe, not a regular file"},
  };
  for (const Case& c : cases)
    for (const char* as : {"sylt", "uslt", "lyrics3v2"}) {
      std::string out;
      const int status = test::RunCommand("timeout 20 " + test::CliPath() + " lyrics embed " + test::Quoted(c.song) +
                                              " " + test::Quoted(lyrics) + " --as " + as + " 2>&1",
                                          &out);
      EXPECT_EQ(status, 1) << as << ": " << out;
      EXPECT_EQ(out, "cadenzo-cli: " + c.says + "\n") << as;
    }
}

}  // namespace
}  // namespace cz
