// The file name a song's lyrics download gets from a name the server chose.
#include <gtest/gtest.h>

#include "online/lyrics_download_mgr.h"
#include "base/text.h"

namespace cz {
namespace {

TEST(LyricsDownloadName, AlwaysOneLyricsFileName) {
  const struct {
    const char* server;
    const char* song;
    bool likeSong;
    const char* expected;
  } cases[] = {
      {"x.lrc", "/Music/a.mp3", true, "a.lrc"},
      {"x.srt", "/Music/a.b.mp3", true, "a.b.srt"},
      {"x.lrc", "", true, "x.lrc"},
      {"x.lrc", "/Music/a.mp3", false, "x.lrc"},
      {"x.TXT", "/Music/a.mp3", false, "x.TXT"},
      {"x.sh", "", false, "x.sh.lrc"},
      {"../../x", "", false, "x.lrc"},
      {"a/b", "", false, "b.lrc"},
      {"..", "", false, "lyrics.lrc"},
      {"\x01\x02", "", false, "lyrics.lrc"},
      {"song.snc", "/Music/..mp3", true, "song.snc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    EXPECT_EQ(U8(LyricsDownloadName(U16(c.server), U16(c.song), c.likeSong)), c.expected);
  }
}

}  // namespace
}  // namespace cz
