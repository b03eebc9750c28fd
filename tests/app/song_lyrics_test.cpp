// The song change with the lyrics looked for on a work thread: the answer is loaded only for the
// song that is still current, and a job still running at the end of a run is joined.
#include <gtest/gtest.h>

#include <chrono>

#include "app/cadenzo_main.h"
#include "base/text.h"
#include "app_fixture.h"
#include "test_support.h"

namespace cz {
namespace {

using test::TempDir;

class SongLyricsJobs : public test::AppFixture {
 protected:
  void SetUp() override {
    window = loop.AddWindow([this](const Message& m) { app.HandleMessage(m); });
    app.Attach(loop, window);
    app.SetLyricsChanged([this](const SongLyricsOutcome& outcome) {
      outcomes.push_back(outcome);
      shown.push_back(Rows());
    });
  }
  void TearDown() override {
    app.Detach();
    loop.RemoveWindow(window);
  }
  // The player's notice as the window takes it, without running the loop: answers wait in it.
  void ChangeTo(const std::string& path, const std::string& title) {
    const Message m{window, kAppNotify, kNotifySongChanged, 0,
                    std::make_shared<const SongChange>(SongChange{U16(title), U16(path), 10000})};
    app.AcceptSongChange(m);
    ASSERT_TRUE(app.StartSongLyrics());
  }
  // Runs the loop until every job has answered.
  void Settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (app.LyricsJobsRunning() > 0 && std::chrono::steady_clock::now() < until) loop.RunFor(5);
    ASSERT_EQ(app.LyricsJobsRunning(), 0u);
  }

  std::vector<SongLyricsOutcome> outcomes;
  std::vector<std::vector<std::string>> shown;
};

TEST_F(SongLyricsJobs, TheAnswerForTheCurrentSongLoadsOrShowsThePrompt) {
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]first\n[00:02.00]second\n");
  const struct {
    const char *song, *title;
    bool loaded;
    std::vector<std::string> rows;
  } cases[] = {
      {"a.mp3", "Art - Song", true, {"first", "second"}},
      {"quiet.mp3", "Nobody - Nothing", false, {"Nobody - Nothing"}},
  };
  for (const auto& c : cases) {
    outcomes.clear();
    shown.clear();
    ChangeTo(dir.File(c.song), c.title);
    // Cleared at once, so that the display lets go of the old lines; filled by the answer.
    ASSERT_EQ(shown.size(), 1u) << c.song;
    EXPECT_TRUE(shown[0].empty()) << c.song;
    Settle();
    ASSERT_EQ(outcomes.size(), 2u) << c.song;
    EXPECT_EQ(outcomes[1].loaded, c.loaded) << c.song;
    EXPECT_EQ(outcomes[1].startOnlineSearch, !c.loaded) << c.song;
    ASSERT_FALSE(shown[1].empty()) << c.song;
    // The prompt has rows of its own after the song's name.
    EXPECT_EQ(c.loaded ? shown[1] : std::vector<std::string>{shown[1].front()}, c.rows) << c.song;
  }
}

TEST_F(SongLyricsJobs, AnAnswerArrivingAfterTheNextSongStartedIsDropped) {
  // The first song's search is slow: a lyrics folder of many files to score.
  TempDir folder;
  for (int i = 0; i < 3000; ++i) test::WriteFileBytes(folder.File("other " + std::to_string(i) + ".lrc"), "");
  app.LocalSearch().Folders().push_back({1, U16(folder.path())});
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]song a\n");
  test::WriteFileBytes(dir.File("b.lrc"), "[00:01.00]song b\n");
  ChangeTo(dir.File("a.mp3"), "Art - A");
  const uint64_t first = app.SongSerial();
  ChangeTo(dir.File("b.mp3"), "Art - B");
  EXPECT_GT(app.SongSerial(), first);
  Settle();
  // Two clears, then the second song's answer only.
  EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{}, {}, {"song b"}}));
  EXPECT_EQ(Rows(), std::vector<std::string>{"song b"});
  EXPECT_EQ(U8(app.Document().GetLyricsPath()), dir.File("b.lrc"));
}

TEST_F(SongLyricsJobs, LyricsTheUserOpenedMeanwhileAreKept) {
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]found\n");
  test::WriteFileBytes(dir.File("mine.lrc"), "[00:01.00]opened by hand\n");
  ChangeTo(dir.File("a.mp3"), "Art - A");
  ASSERT_EQ(app.Document().Load(U16(dir.File("a.mp3")), 10000, U16(dir.File("mine.lrc")), false, 0), kOk);
  Settle();
  EXPECT_EQ(outcomes.size(), 1u);  // the clear only
  EXPECT_EQ(Rows(), std::vector<std::string>{"opened by hand"});
}

TEST_F(SongLyricsJobs, TheEndOfARunJoinsAJobInFlightAndNothingArrivesAfter) {
  TempDir folder;
  for (int i = 0; i < 3000; ++i) test::WriteFileBytes(folder.File("other " + std::to_string(i) + ".lrc"), "");
  app.LocalSearch().Folders().push_back({1, U16(folder.path())});
  ChangeTo(dir.File("a.mp3"), "Art - A");
  EXPECT_EQ(app.LyricsJobsRunning(), 1u);
  app.Detach();
  EXPECT_EQ(app.LyricsJobsRunning(), 0u);
  loop.RunFor(50);
  EXPECT_EQ(outcomes.size(), 1u);  // the clear only
}

}  // namespace
}  // namespace cz
