// Finding a song's lyrics on disk: folders, namesakes, embedded lyrics, associations.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "lyrics/kz_data.h"
#include "lyrics/search/lyrics_local_search.h"
#include "base/text.h"
#include "platform/app_paths.h"
#include "runtime/log.h"
#include "settings/settings_keys.h"
#include "test_support.h"

namespace cz {
namespace {

using test::TempDir;

// Creates any missing parent folders first; the default content is a one-line LRC.
void Touch(const std::string& path, const std::string& bytes = "[00:01.00]x\n") {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  test::WriteFileBytes(path, bytes);
}

std::vector<std::string> Addresses(const CandidateList& list) {
  std::vector<std::string> out;
  // Each candidate is formatted as "address=score", in list order, so tests can compare the order
  // and the scores together.
  for (const auto& c : list) out.push_back(U8(c.address) + "=" + std::to_string(c.score));
  return out;
}

class LocalSearch : public testing::Test {
 protected:
  // Settings are shared across tests, so the download path is pointed at this test's folder and
  // LyricFolder0 is emptied, keeping folders saved by an earlier test out of the search.
  void SetUp() override {
    AppSettings().PutString(keys::kLyricsDownPath.section, keys::kLyricsDownPath.key, PathFromNative(dir.File("down")));
    AppSettings().PutString(keys::kFolders, u"LyricFolder0", u"");
    std::filesystem::create_directories(dir.File("down"));
  }
  // The folder is saved and loaded again, so the search uses it only after a round trip through
  // the settings; a sub value of 1 includes subfolders.
  void AddFolder(const std::string& path, bool sub) {
    search.Folders().push_back({sub ? 1 : 0, PathFromNative(path)});
    search.SaveFolders();
    search.LoadFolders();
  }
  std::string Find(const std::string& song, const std::u16string& name) {
    std::u16string address;
    // The address is empty when FindLyrics chooses nothing.
    search.FindLyrics(PathFromNative(song), name, address);
    return U8(address);
  }

  TempDir dir;
  CLyricsLocalSearch search;
};

TEST_F(LocalSearch, SameNameLrcNextToTheSongComesBeforeAnyFolder) {
  const std::string song = dir.File("music/Blue Sky - Rain.mp3");
  Touch(song, "no tag");
  Touch(dir.File("music/Blue Sky - Rain.LRC"));
  Touch(dir.File("lyrics/Blue Sky - Rain.srt"));
  AddFolder(dir.File("lyrics"), true);
  // The namesake beside the song is found despite its upper-case extension and is chosen ahead of
  // the folder's SRT file.
  EXPECT_EQ(Find(song, u"Blue Sky - Rain"), dir.File("music/Blue Sky - Rain.LRC"));
}

TEST_F(LocalSearch, FolderTreeWithMixedCaseLinkLoopsAndTheBestScore) {
  const std::string song = dir.File("music/track01.mp3");
  Touch(song, "no tag");
  Touch(dir.File("lyrics/A/Rain.txt"));                         // 35
  Touch(dir.File("lyrics/B/deep/BLUE SKY - RAIN (live).Lrc"));  // 60
  Touch(dir.File("lyrics/C/Rain 2.srt"));                       // 35
  Touch(dir.File("lyrics/C/notes.snc"));                        // never a candidate
  Touch(dir.File("lyrics/C/Rain.snc"));
  // One link loops back to the root and the other points into A; the expected list has each file
  // once, so neither link adds entries or keeps the scan running.
  std::filesystem::create_directory_symlink(dir.File("lyrics"), dir.File("lyrics/B/deep/loop"));
  std::filesystem::create_directory_symlink(dir.File("lyrics/A"), dir.File("lyrics/C/toA"));
  AddFolder(dir.File("lyrics"), true);
  EXPECT_EQ(Find(song, u"Blue Sky - Rain"), dir.File("lyrics/B/deep/BLUE SKY - RAIN (live).Lrc"));
  CandidateList list;
  search.CollectCandidates(PathFromNative(song), u"Blue Sky - Rain", list);
  // Candidates come out in folder order A, B, C rather than by score, and neither .snc file
  // appears; FindLyrics above still picked the 60.
  EXPECT_EQ(Addresses(list), (std::vector<std::string>{dir.File("lyrics/A/Rain.txt") + "=35",
                                                       dir.File("lyrics/B/deep/BLUE SKY - RAIN (live).Lrc") + "=60",
                                                       dir.File("lyrics/C/Rain 2.srt") + "=35"}));
  EXPECT_EQ(U8(list[0].description), "Rain.txt");
  // Without subfolders nothing below the folder is seen.
  search.Folders().clear();
  // Every file lies in a subfolder, so with subfolders off the root alone yields nothing.
  AddFolder(dir.File("lyrics"), false);
  EXPECT_EQ(Find(song, u"Blue Sky - Rain"), "");
}

TEST_F(LocalSearch, TitleOfDigitsFindsTheFileNamedWithTheArtist) {
  const std::string song = dir.File("music/track07.mp3");
  Touch(song, "no tag");
  Touch(dir.File("lyrics/1999.lrc"));           // level 2: 40
  Touch(dir.File("lyrics/Artist - 1999.lrc"));  // level 4: 60
  AddFolder(dir.File("lyrics"), false);
  // The display name's artist raises the named file to 60, above the 40 of the title alone.
  EXPECT_EQ(Find(song, u"Artist - 1999"), dir.File("lyrics/Artist - 1999.lrc"));
}

TEST_F(LocalSearch, UnreadableFolderIsSkipped) {
  const std::string song = dir.File("music/x.mp3");
  Touch(song, "no tag");
  Touch(dir.File("lyrics/closed/Rain.lrc"));
  Touch(dir.File("lyrics/open/Rain.txt"));
  // Mode 0 makes the folder unreadable; the scan must pass over it and still return the file in
  // open.
  ASSERT_EQ(chmod(dir.File("lyrics/closed").c_str(), 0), 0);
  AddFolder(dir.File("lyrics"), true);
  // Root reads every folder: the search then runs as an ordinary user in a child process.
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    // Lets the unprivileged child enter the temporary folder.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  }
  // For an ordinary user child is 0, so the check runs in this process without forking.
  const pid_t child = asRoot ? fork() : 0;
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child takes uid and gid 65534 before scanning; exit status 3 reports that this failed.
    if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    CandidateList list;
    CLyricsLocalSearch::ScanFolder(PathFromNative(dir.File("lyrics")), SplitArtistTitle(u"Rain"), list, true);
    const bool ok = list.size() == 1 && U8(list[0].address) == dir.File("lyrics/open/Rain.txt");
    // A failed expectation in a forked child never reaches the parent's results, so the child
    // reports through its exit status instead.
    if (asRoot) _exit(ok ? 0 : 1);
    EXPECT_TRUE(ok);
  } else {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // Restores the mode so the tree is readable again after the test.
  chmod(dir.File("lyrics/closed").c_str(), 0755);
}

TEST_F(LocalSearch, ThresholdsAndSongsWithoutDisplayName) {
  const std::string song = dir.File("music/Someone - Song.mp3");
  Touch(song, "no tag");
  Touch(dir.File("lyrics/Title 2.lrc"));  // level 1 LRC: 33, used
  AddFolder(dir.File("lyrics"), false);
  EXPECT_EQ(Find(song, u"Title"), dir.File("lyrics/Title 2.lrc"));
  // The same name as plain text scores lower, so the search now finds nothing.
  std::filesystem::rename(dir.File("lyrics/Title 2.lrc"), dir.File("lyrics/Title 2.txt"));  // 10: not a candidate
  EXPECT_EQ(Find(song, u"Title"), "");
  // No display name: only association, embedded lyrics and namesakes; the ".txt" one last.
  Touch(dir.File("lyrics/Song.lrc"));
  // With no display name the folders are not searched, so Song.lrc in the lyrics folder stays
  // unfound.
  EXPECT_EQ(Find(song, u""), "");
  Touch(dir.File("music/Someone - Song.txt"));
  EXPECT_EQ(Find(song, u""), dir.File("music/Someone - Song.txt"));
  Touch(dir.File("music/Someone - Song.srt"));
  // Once a namesake SRT exists it is chosen over the namesake .txt.
  EXPECT_EQ(Find(song, u""), dir.File("music/Someone - Song.srt"));
}

TEST_F(LocalSearch, AssociationsWinAndAnEmptyOneStopsTheSearch) {
  const std::string song = dir.File("music/a.mp3");
  Touch(song, "no tag");
  Touch(dir.File("music/a.lrc"));
  Touch(dir.File("elsewhere/chosen.txt"));
  // For a plain file the key is its path alone.
  const std::u16string key = CLyricsLocalSearch::SongKey(PathFromNative(song), u"");
  ASSERT_EQ(search.Associate(key, PathFromNative(dir.File("elsewhere/chosen.txt"))), kOk);
  EXPECT_EQ(Find(song, u""), dir.File("elsewhere/chosen.txt"));
  // A file that is gone is passed over (and stays in the file).
  std::filesystem::remove(dir.File("elsewhere/chosen.txt"));
  EXPECT_EQ(Find(song, u""), dir.File("music/a.lrc"));
  // An empty address marks the song as having no lyrics, and Find then returns nothing even though
  // a.lrc still sits beside it.
  ASSERT_EQ(search.Associate(key, u""), kOk);
  EXPECT_TRUE(search.IsMarkedNoLyrics(PathFromNative(song), u""));
  EXPECT_EQ(Find(song, u""), "");
  // A fresh instance sees the mark only after LoadAssociations, which shows Associate wrote it to
  // the association file.
  CLyricsLocalSearch reloaded;
  reloaded.LoadAssociations();
  EXPECT_TRUE(reloaded.IsMarkedNoLyrics(PathFromNative(song), u""));
}

TEST(SongKey, CueTracksAreKeyedByTheSheetAndTheName) {
  EXPECT_EQ(CLyricsLocalSearch::SongKey(u"/m/a.mp3", u"Name"), u"/m/a.mp3");
  // For a cue track the key is the sheet path followed by the track name: the " - 03.cue" tail is
  // dropped and the sheet's case is kept.
  EXPECT_EQ(CLyricsLocalSearch::SongKey(u"/m/album.CUE - 03.cue", u"Track 3"), u"/m/album.CUETrack 3");
  EXPECT_EQ(CLyricsLocalSearch::SongKey(u"/m/album.cue", u"T"), u"/m/album.cueT");
}

TEST(AssociationFile, RecordLimitsAndStrayBytes) {
  const std::u16string k260(260, u'k'), k261(261, u'k');
  AssociationMap map{{u"song", u"/l/a.lrc"}, {k260, u"song://lyrics3v2"}};
  const std::string bytes = SerializeAssociations(map);
  // A 260-character key still fits, and every record has the same fixed size, so two entries take
  // exactly two records.
  ASSERT_EQ(bytes.size(), 2 * kAssociationRecordSize);
  AssociationMap back;
  EXPECT_TRUE(ParseAssociations(bytes, back));
  EXPECT_EQ(back, map);
  // A whole record and 500 stray bytes: the record is kept, the rest reported.
  AssociationMap partial;
  EXPECT_FALSE(ParseAssociations(bytes.substr(0, kAssociationRecordSize) + std::string(500, 'x'), partial));
  EXPECT_EQ(partial.size(), 1u);
  EXPECT_FALSE(FitsAssociationRecord(k261, u"a"));
  // A key of 261 characters is too long, and a value containing a NUL character is refused.
  EXPECT_FALSE(FitsAssociationRecord(u"a", std::u16string(u"b\0c", 3)));

  CLyricsLocalSearch search;
  // Associate refuses a key that does not fit, returns kLastErrorText and leaves the map empty.
  EXPECT_EQ(search.Associate(k261, u"/l/a.lrc"), kLastErrorText);
  EXPECT_TRUE(search.Associations().empty());
}

TEST(AssociationFile, StrayBytesInTheFileAreLoggedAndTheRecordsKept) {
  AssociationMap map{{u"one", u"/x.lrc"}};
  // 500 zero bytes after one whole record; loading keeps the record and writes a message to the
  // log.
  test::WriteFileBytes(U8(AppDir()) + "KzLyrics.S2L", SerializeAssociations(map) + std::string(500, '\0'));
  CLyricsLocalSearch search;
  search.LoadAssociations();
  EXPECT_EQ(search.Associations(), map);
  EXPECT_NE(test::ReadFileBytes(U8(CLog::Instance().FilePath())).find("read Lyrics association File"),
            std::string::npos);
}

}  // namespace
}  // namespace cz

namespace cz {
namespace {

TEST(SongStart, FoundLyricsLoadOtherwiseThePromptAndTheOnlineSearch) {
  test::TempDir dir;
  const std::string song = dir.File("Blue Sky - Rain.mp3");
  test::WriteFileBytes(song, "no tag");
  CLyricsLocalSearch search;
  CKzData doc;
  // With no lyrics found: nothing is loaded, an online search is requested, artist and title are
  // split from the name, and the document holds a prompt line showing the display name.
  SongLyricsOutcome out = LoadSongLyrics(search, doc, PathFromNative(song), u"Blue Sky - Rain", -1);
  EXPECT_FALSE(out.loaded);
  EXPECT_TRUE(out.startOnlineSearch);
  EXPECT_EQ(out.artist, u"Blue Sky");
  EXPECT_EQ(out.title, u"Rain");
  ASSERT_GE(doc.GetLineCount(), 1);
  EXPECT_EQ(doc.GetLine(0)->JoinedText(), u"Blue Sky - Rain");

  // Once a namesake LRC exists, the same call loads it.
  test::WriteFileBytes(dir.File("Blue Sky - Rain.lrc"), "[00:01.00]Hello\n");
  out = LoadSongLyrics(search, doc, PathFromNative(song), u"Blue Sky - Rain", -1);
  EXPECT_TRUE(out.loaded);
  EXPECT_EQ(doc.GetLine(0)->JoinedText(), u"Hello");

  // Marked as having none: no search at all, only the prompt.
  ASSERT_EQ(search.Associate(CLyricsLocalSearch::SongKey(PathFromNative(song), u"Blue Sky - Rain"), u""), kOk);
  // After the song is marked as having none, only the prompt is loaded and no online search is
  // requested.
  out = LoadSongLyrics(search, doc, PathFromNative(song), u"Blue Sky - Rain", -1);
  EXPECT_FALSE(out.loaded);
  EXPECT_FALSE(out.startOnlineSearch);
  EXPECT_EQ(doc.GetLine(0)->JoinedText(), u"Blue Sky - Rain");
}

}  // namespace
}  // namespace cz
