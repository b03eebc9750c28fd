/*
 * Checks reading and writing playlist files against an engine playlist. Reading picks a parser by
 * the file's ending, maps Windows separators and relative entries onto this system against the
 * playlist's folder, keeps URLs, and detects legacy-encoded names. Writing produces an extended
 * M3U with lengths in seconds that reads back to the same paths and that FFmpeg's HLS reader
 * accepts. Saving turns the current list into an .m3u beside the old file and records it as latest
 * and recent; the recent list holds at most six existing files; untitled names avoid files that
 * exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/app_paths.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "base/text.h"
#include "playlist/playlist_files.h"
#include "playlist/playlist_formats.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "test_support.h"

namespace cz {
namespace {

using engine::Ref;
using test::DataPath;
using test::TempDir;

// Collects each item's path as UTF-8 in list order, so whole lists compare with one EXPECT_EQ.
std::vector<std::string> Paths(engine::IPlaylist& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    Ref<engine::IMedia> m;
    list.GetItem(i, m);
    out.push_back(U8(m->Path()));
  }
  return out;
}

struct FixtureCase {
  const char* file;
  bool ok;
  std::vector<std::string> entries;  // "@" stands for the fixture folder
};

TEST(PlaylistDisplayText, FromArtistTitleOrFileName) {
  const struct {
    const char16_t *artist, *title, *want;
  } cases[] = {{u"A", u"T", u"A - T"}, {u"", u"T", u"T"}, {u"", u"", u"x"}};
  for (const auto& c : cases) {
    Ref<engine::IMedia> m = engine::VAradovInstance()->NewMedia(u"/Music/x.mp3");
    // An empty string in the table means the tag is left unset rather than set to empty.
    if (*c.artist) m->SetInfo(engine::info::kArtist, c.artist, true);
    if (*c.title) m->SetInfo(engine::info::kTitle, c.title, true);
    EXPECT_EQ(U8(DisplayText(*m)), U8(c.want));
  }
}

TEST(PlaylistFiles, FixturesLoadTheirEntriesMappedToThisSystem) {
  const std::string dir = DataPath("playlist") + "/";
  // A 600-character file name must come through the reader whole.
  const std::string longName = "deep/" + std::string(600, 'L') + ".mp3";
  // The fixtures head_only.wpl and not_wpl.wpl must make the reader return false and leave the
  // list empty.
  const FixtureCase cases[] = {
      {"windows.m3u",
       true,
       {"@Music/a.mp3", "/abs/b.mp3", "@" + longName, "http://radio.example/stream", "/srv/x y.mp3"}},
      {"plain.m3u", true, {"@a.mp3", "@sub/b.ogg", "/abs/c.flac", "@Café.mp3"}},
      {"list.pls", true, {"@one.mp3", "@sub/two.ogg"}},
      {"list.wpl", true, {"@../Music/a.wma", "@b & c.mp3"}},
      {"head_only.wpl", false, {}},
      {"not_wpl.wpl", false, {}},
  };
  Ref<engine::IVAradov> eng = engine::VAradovInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Ref<engine::IPlaylist> list = eng->NewPlaylist();
    EXPECT_EQ(ReadPlaylistFile(*eng, *list, U16(dir + c.file)), c.ok);
    std::vector<std::string> want;
    // An entry starting with '@' gets the fixture folder in place of the '@'; other entries are
    // compared as written.
    for (std::string e : c.entries) want.push_back(e[0] == '@' ? dir + e.substr(1) : e);
    EXPECT_EQ(Paths(*list), want);
  }
}

// gbk.m3u: four lines of tests/data/encoding/legacy/zh-gbk.txt with ".mp3", made by iconv -t GBK.
TEST(PlaylistFiles, UnmarkedLegacyNamesAreRecognised) {
  // Detection applies only when no code page is configured, so the test is skipped otherwise.
  if (!SystemCodePageIsLocaleDefault()) GTEST_SKIP() << "the system code page is set: no detection";
  Ref<engine::IVAradov> eng = engine::VAradovInstance();
  Ref<engine::IPlaylist> list = eng->NewPlaylist();
  const std::string dir = DataPath("playlist") + "/";
  ASSERT_TRUE(ReadPlaylistFile(*eng, *list, U16(dir + "gbk.m3u")));
  const std::vector<std::string> want = {dir + "春风吹过小河边.mp3", dir + "我在窗前等你回来.mp3",
                                         dir + "月亮挂在山的那一边.mp3", dir + "星星陪着我唱歌.mp3"};
  EXPECT_EQ(Paths(*list), want);
}

TEST(PlaylistFiles, UnknownEndingAndMissingFileAddNothing) {
  Ref<engine::IVAradov> eng = engine::VAradovInstance();
  Ref<engine::IPlaylist> list = eng->NewPlaylist();
  TempDir dir;
  test::WriteFileBytes(dir.File("x.txt"), "a.mp3\n");
  // The content is a valid list line, but the .txt ending is not a playlist kind, so nothing is
  // read.
  EXPECT_FALSE(ReadPlaylistFile(*eng, *list, U16(dir.File("x.txt"))));
  EXPECT_FALSE(ReadPlaylistFile(*eng, *list, U16(dir.File("missing.m3u"))));
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(PlaylistFiles, EntryPathsResolveAgainstThePlaylistFolder) {
  const struct {
    const char16_t* folder;
    const char16_t* entry;
    const char16_t* want;
  } cases[] = {
      {u"/music/", u"a.mp3", u"/music/a.mp3"},
      {u"/music/", u"Sub\\b.mp3", u"/music/Sub/b.mp3"},
      {u"/music/", u"\\x\\b.mp3", u"/x/b.mp3"},
      {u"/music/", u"/x/b.mp3", u"/x/b.mp3"},
      {u"", u"a.mp3", u"a.mp3"},
      {u"/music/", u"C:\\List\\b.mp3", u"C:/List/b.mp3"},
      {u"/music/", u"https://host/a.mp3", u"https://host/a.mp3"},
      {u"/music/", u"file:///a%2Fb%20c.mp3", u"/a/b c.mp3"},
      {u"/music/", u"file://localhost/x.mp3", u"/x.mp3"},
      {u"/music/", u"file://", u"file://"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(ResolvePlaylistEntry(c.folder, c.entry)), U8(c.want)) << U8(c.entry);
}

TEST(PlaylistFiles, WrittenM3uHasSecondsAndReadsBack) {
  Ref<engine::IVAradov> eng = engine::VAradovInstance();
  Ref<engine::IPlaylist> list = eng->NewPlaylist();
  TempDir dir;
  Ref<engine::IMedia> a = eng->NewMedia(U16(dir.File("a.mp3")));
  a->SetInfo(engine::info::kArtist, u"Art", true);
  a->SetInfo(engine::info::kTitle, u"Tune", true);
  // 187600 ms is 187.6 s and is written as 188, so the length rounds to the nearest second; b has
  // no length and is written as -1.
  a->SetInfoInt(engine::info::kLength, 187600, false);
  Ref<engine::IMedia> b = eng->NewMedia(U16(dir.File("sub/Ünï b.ogg")));
  list->InsertItem(-1, a.get());
  list->InsertItem(-1, b.get());
  const std::string path = dir.File("out.m3u");
  ASSERT_TRUE(WritePlaylistFile(*list, U16(path)));
  const std::string text = test::ReadFileBytes(path);
  // b has no tags, so its #EXTINF label falls back to the file name without its extension.
  EXPECT_EQ(text, "#EXTM3U\n#EXTINF:188,Art - Tune\n" + dir.File("a.mp3") + "\n#EXTINF:-1,Ünï b\n" +
                      dir.File("sub/Ünï b.ogg") + "\n");
  Ref<engine::IPlaylist> back = eng->NewPlaylist();
  ASSERT_TRUE(ReadPlaylistFile(*eng, *back, U16(path)));
  EXPECT_EQ(Paths(*back), Paths(*list));
}

// FFmpeg's HLS reader is another player's parser of the same lines: it must ask for each of our
// paths in turn.
TEST(PlaylistFiles, WrittenM3uIsReadByFfmpeg) {
  if (test::RunCommand("command -v ffmpeg >/dev/null") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  Ref<engine::IVAradov> eng = engine::VAradovInstance();
  Ref<engine::IPlaylist> list = eng->NewPlaylist();
  TempDir dir;
  std::vector<std::string> songs = {dir.File("first song.mp3"), dir.File("Zweite Straße.mp3")};
  for (const auto& s : songs) {
    // Each song is a one-second sine encoded to MP3, so FFmpeg has real audio to open; the names
    // include a space and a non-ASCII letter.
    ASSERT_EQ(test::RunCommand("sox -n -r 44100 -c 2 '" + dir.File("t.wav") + "' synth 1 sine 440 && lame --quiet '" +
                               dir.File("t.wav") + "' '" + s + "'"),
              0);
    list->InsertItem(-1, eng->NewMedia(U16(s)).get());
  }
  ASSERT_TRUE(WritePlaylistFile(*list, U16(dir.File("list.m3u"))));
  std::string log;
  test::RunCommand(
      "ffmpeg -nostdin -v debug -f hls -allowed_extensions ALL -i '" + dir.File("list.m3u") + "' -f null - 2>&1", &log);
  std::vector<std::string> asked;
  const std::string mark = "HLS request for url '";
  // Every "HLS request for url '" mark in the debug log is followed by a path up to the closing
  // quote; these must equal the written paths, in order.
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    const size_t start = at + mark.size();
    asked.push_back(log.substr(start, log.find('\'', start) - start));
  }
  EXPECT_EQ(asked, songs) << log.substr(0, 2000);
}

TEST(PlaylistFiles, SavingWritesAnM3uAndRemembersIt) {
  Ref<engine::IVAradov> eng = engine::VAradovInstance();
  Ref<engine::IPlaylist> list = eng->NewPlaylist();
  list->InsertItem(-1, eng->NewMedia(u"/m/a.mp3").get());
  TempDir dir;
  test::WriteFileBytes(dir.File("old.pls"), "[playlist]\nNumberOfEntries=0\n");
  // The current list is a .pls marked as changed; saving must write old.m3u beside it, clear the
  // changed flag, and leave the .pls bytes untouched.
  CurrentPlaylist current{U16(dir.File("old.pls")), true};
  ASSERT_TRUE(SaveCurrentPlaylist(*list, current));
  EXPECT_EQ(U8(current.path), dir.File("old.m3u"));
  EXPECT_FALSE(current.changed);
  EXPECT_EQ(test::ReadFileBytes(dir.File("old.pls")), "[playlist]\nNumberOfEntries=0\n");
  EXPECT_EQ(U8(LatestPlaylistPath()), dir.File("old.m3u"));
  ASSERT_EQ(ReadRecentPlaylists().size(), 1u);
}

TEST(PlaylistFiles, RecentListKeepsSixExistingPathsMostRecentFirst) {
  TempDir dir;
  // Eight existing playlists are remembered in turn; only the six newest, l7 down to l2, are kept,
  // most recent first.
  for (int i = 0; i < 8; ++i) {
    const std::string p = dir.File("l" + std::to_string(i) + ".m3u");
    test::WriteFileBytes(p, "#EXTM3U\n");
    RememberRecentPlaylist(U16(p));
  }
  RememberRecentPlaylist(U16(dir.File("l7.m3u")));  // already first: nothing changes
  const auto recent = ReadRecentPlaylists();
  ASSERT_EQ(recent.size(), 6u);
  EXPECT_EQ(U8(recent.front()), dir.File("l7.m3u"));
  EXPECT_EQ(U8(recent.back()), dir.File("l2.m3u"));
  // Once l5 is deleted, reading the list leaves it out, so only files that still exist are
  // returned.
  DeleteFile(U16(dir.File("l5.m3u")));
  EXPECT_EQ(ReadRecentPlaylists().size(), 5u);
}

TEST(PlaylistFiles, UntitledNameSkipsExistingFiles) {
  // The first free name is "untitled playlist.m3u", then " 0", then " 1"; the files created here
  // are deleted so the app folder is as it was.
  EXPECT_EQ(UntitledPlaylistName(), AppDir() + u"untitled playlist.m3u");
  test::WriteFileBytes(U8(AppDir() + u"untitled playlist.m3u"), "");
  test::WriteFileBytes(U8(AppDir() + u"untitled playlist 0.m3u"), "");
  EXPECT_EQ(UntitledPlaylistName(), AppDir() + u"untitled playlist 1.m3u");
  DeleteFile(AppDir() + u"untitled playlist.m3u");
  DeleteFile(AppDir() + u"untitled playlist 0.m3u");
}

}  // namespace
}  // namespace cz
