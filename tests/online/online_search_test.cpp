// The online search over a fake server: the cache records, the title order, the automatic search's
// gates and notices, page by page searches, and a damaged cache.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "online/day_number.h"
#include "online/kz_search_client.h"
#include "online/online_search.h"
#include "online/search_work_obj.h"
#include "base/text.h"
#include "settings/kz_profile.h"
#include "silent_server.h"
#include "test_support.h"

namespace cz {
namespace {

using test::SilentServer;
using test::TempDir;

// Differences across month and year ends must count real days, including 2000's leap day and none
// in 2100; 2000-01-01 is day 1, and a month outside 1 to 12 gives 0.
TEST(DayNumber, CountsCalendarDays) {
  struct Case {
    int y1, m1, d1, y2, m2, d2, difference;
  } const cases[] = {
      {2004, 2, 29, 2004, 3, 1, 1},
      {2000, 12, 31, 2001, 1, 1, 1},  // the stored formula gives 0 here: it misses
                                      // 2000's leap day
      {2003, 12, 31, 2004, 1, 1, 1},  // ... and 2 here: it counts 2004's leap day from January
      {2000, 2, 28, 2000, 3, 1, 2},
      {2100, 2, 28, 2100, 3, 1, 1},
      {2000, 1, 1, 2026, 12, 14, 9844},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DayNumber(c.y2, c.m2, c.d2) - DayNumber(c.y1, c.m1, c.d1), c.difference)
        << c.y1 << "-" << c.m1 << "-" << c.d1;
  EXPECT_EQ(DayNumber(2000, 1, 1), 1);
  EXPECT_EQ(DayNumber(2024, 0, 1), 0);
  EXPECT_EQ(DayNumber(2024, 13, 1), 0);
}

// Titles under four characters, the words Track, MUSIC, cd and Wav! in any case or followed by a
// number or mark, and web-like names are not searched; the .com check matches lower case only, so
// song.com is refused and Song.COM searched.
TEST(AutoSearchGate, TitlesThatAreNotSearched) {
  struct Case {
    std::u16string title;
    bool searched;
  } const cases[] = {
      {u"abc", false},         {u"abcd", true},
      {u"\u4e2d\u6587", true},  // two wide characters count as four
      {u"\u4e2d", false},      {u"Track", false},
      {u"track 01", false},    {u"MUSIC", false},
      {u"cd", false},          {u"Wav!", false},
      {u"wave", true},         {u"song.com", false},
      {u"Song.COM", true},     {u"www.songs.org x", false},
      {u"http://x/y", false},  {u"Yesterday", true},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleAllowsAutoSearch(c.title), c.searched) << U8(c.title);
}

// For ASCII, case, bracketed parts, marks and trailing spaces are ignored, while other characters
// compare exactly.
TEST(TitleOrder, EqualTitlesAndAStrictWeakOrder) {
  struct Case {
    std::u16string a, b;
    bool equal;
  } const cases[] = {
      {u"Yesterday", u"YESTERDAY", true},  {u"Yesterday (Remastered)", u"yesterday", true},
      {u"Let It Be!", u"let it be", true}, {u"Let It Be", u"Let It Bee", false},
      {u"1999", u"1999 ", true},           {u"1999", u"2000", false},  // digits count when nothing else does
      {u"Song 2", u"Song 3", true},        {u"\u4e2d\u6587", u"\u4e2d\u6587!", true},
      {u"Caf\u00e9", u"CAF\u00c9", false},  // beyond ASCII compared exactly
  };
  for (const Case& c : cases) {
    // The caller computes each title's HasSignificantCharacters flag and passes it along with the
    // title.
    const int r = CompareTitles(c.a, HasSignificantCharacters(c.a), c.b, HasSignificantCharacters(c.b));
    EXPECT_EQ(r == 0, c.equal) << U8(c.a) << " / " << U8(c.b);
  }
  // Twelve characters mixing ASCII letters, a digit, marks, brackets, accented letters in both
  // cases and a wide character, so the random titles meet each rule.
  const std::u16string alphabet = u"aB1 .(x)[\u00e9\u00c9\u4e2d";
  // A fixed seed keeps the 100 titles, each of 0 to 4 characters, the same on every run.
  std::mt19937 rng(3);
  std::vector<std::u16string> titles;
  for (int i = 0; i < 100; ++i) {
    std::u16string s;
    for (int n = rng() % 5; n > 0; --n) s.push_back(alphabet[rng() % alphabet.size()]);
    titles.push_back(s);
  }
  const auto cmp = [](const std::u16string& a, const std::u16string& b) {
    return CompareTitles(a, HasSignificantCharacters(a), b, HasSignificantCharacters(b));
  };
  for (const auto& a : titles)
    for (const auto& b : titles) {
      // The result must be exactly the negation of the swapped call, equal in size and not only
      // opposite in sign.
      ASSERT_EQ(cmp(a, b), -cmp(b, a)) << U8(a) << " / " << U8(b);
      for (const auto& c : titles) {
        // Over all 1,000,000 ordered triples, both less-than and equality must be transitive, as a
        // strict weak order for sorting requires.
        if (cmp(a, b) < 0 && cmp(b, c) < 0) {
          ASSERT_LT(cmp(a, c), 0);
        }
        if (cmp(a, b) == 0 && cmp(b, c) == 0) {
          ASSERT_EQ(cmp(a, c), 0);
        }
      }
    }
}

OnlineAnswer Answer(bool connected, Result code, std::u16string message = {}) {
  OnlineAnswer a;
  a.connected = connected;
  a.code = code;
  a.message = std::move(message);
  return a;
}

// Album and uploader are fixed; no test varies them.
OnlineEntry Entry(std::string artist, std::string title, std::string file, std::string link) {
  return {U16(artist), U16(title), u"Album", U16(file), u"uploader", U16(link)};
}

// A server that answers from a script, counting the searches; it can hold a search until released.
class FakeClient : public IOnlineSearchClient {
 public:
  OnlineAnswer answer = Answer(true, kOk);
  int searches = 0;
  std::u16string lastPlayer;
  int lastPage = -1;
  // While true, Search blocks inside the call until Release clears it, keeping an automatic search
  // in its running state.
  bool hold = false;

  // The cancel flag is not consulted, so a held search ends only through Release; searches,
  // lastPage and lastPlayer are updated before the wait.
  OnlineAnswer Search(std::u16string_view, std::u16string_view, int page, std::u16string_view player,
                      const std::atomic<bool>*) override {
    std::unique_lock lock(m_);
    ++searches;
    lastPage = page;
    lastPlayer = player;
    // The predicate is checked again after each wake-up, so a spurious wake cannot end the hold.
    cv_.wait(lock, [&] { return !hold; });
    return answer;
  }
  void Release() {
    std::lock_guard lock(m_);
    hold = false;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
};

// Records every notice and message, and each automatic answer handed over, together with a count.
class FakeView : public IOnlineSearchView {
 public:
  std::vector<std::u16string> notices, messages;
  int stored = 0;
  void ShowNotice(const std::u16string& text) override { notices.push_back(text); }
  void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
  void AutoSearchStored(const AutoSearchAnswer& answer) override {
    ++stored;
    answers.push_back(answer);
  }
  std::vector<AutoSearchAnswer> answers;
};

// Each test gets its own temporary cache and a clock it moves by hand: today is the day number
// stored with answers, and tick counts milliseconds for the gap between automatic searches.
class OnlineSearch : public testing::Test {
 protected:
  void SetUp() override {
    search.SetClock([this] { return today; }, [this] { return tick; });
    ASSERT_EQ(search.OpenDatabases(U16(dir.path())), kOk);
  }
  // Reads the 32-bit value at byte 64 of the cache file; tests compare it before and after a store
  // to see whether a record was added.
  uint32_t CacheUsed() {
    const std::string data = test::ReadFileBytes(dir.File("dbCacheSearch.db"));
    return LoadU32(reinterpret_cast<const uint8_t*>(data.data()) + 56 + 8);
  }
  std::vector<std::string> Items(const OnlineResultList& list) {
    std::vector<std::string> out;
    for (const auto& i : list) out.push_back(std::to_string(i.score) + " " + U8(i.description) + " " + U8(i.address));
    return out;
  }

  // Declared before search so the directory outlives it, and client and view before search so
  // search is destroyed before the objects it points to.
  TempDir dir;
  FakeClient client;
  FakeView view;
  COnlineSearch search{&client, &view};
  int32_t today = 9000;
  uint32_t tick = 100000;
};

// Stored entries come back ranked by score, with a link that differs only in case dropped; the
// lookup ignores case and the bracketed "(live)", and the record carries the clock's day.
TEST_F(OnlineSearch, StoredAnswersComeBackScoredAndWithoutRepeatedLinks) {
  const std::vector<OnlineEntry> entries = {
      Entry("Other", "Something", "x.txt", "http://s/1"),
      Entry("The Beatles", "Yesterday", "The Beatles - Yesterday.lrc", "http://s/2"),
      Entry("The Beatles", "Yesterday", "yesterday.txt", "HTTP://S/2"),  // the same link
      Entry("", "Yesterday", "yesterday.snc", "http://s/3"),
  };
  EXPECT_EQ(search.StoreResults(u"The Beatles", u"Yesterday", u"", entries), kOk);
  OnlineResultList list;
  int32_t day = 0;
  ASSERT_TRUE(search.GetCached(u"the beatles", u"YESTERDAY (live)", &list, &day));
  EXPECT_EQ(day, 9000);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"60 The Beatles - Yesterday http://s/2", "1 Yesterday http://s/3",
                                                   "0 Other - Something http://s/1"}))
      << "ranked by the local search's score; the second http://s/2 left out";
  EXPECT_EQ(list[0].kind, kOnlineResultKind);
  EXPECT_EQ(list[0].fileName, u"The Beatles - Yesterday.lrc");
  EXPECT_EQ(list[0].uploader, u"uploader");
  // Null outputs ask only whether the title is cached.
  EXPECT_FALSE(search.GetCached(u"", u"Tomorrow", nullptr, nullptr));
  EXPECT_TRUE(search.GetCached(u"", u"", nullptr, nullptr));
  // An answer with no title is not stored.
  EXPECT_EQ(search.StoreResults(u"a", u"", u"", entries), kNotFound);

  // Kept in the files.
  search.CloseDatabases();
  // A fresh object over the same directory reads the record back.
  COnlineSearch again(nullptr, nullptr);
  ASSERT_EQ(again.OpenDatabases(U16(dir.path())), kOk);
  ASSERT_TRUE(again.GetCached(u"", u"yesterday", &list, nullptr));
  EXPECT_EQ(list.size(), 3u);
}

TEST_F(OnlineSearch, SmallerAnswersOverwriteInPlaceLargerOnesReplace) {
  std::vector<OnlineEntry> three, one, many;
  for (int i = 0; i < 3; ++i) three.push_back(Entry("A", "Song", "a.lrc", "l" + std::to_string(i)));
  one.push_back(Entry("A", "Song", "a.lrc", "only"));
  for (int i = 0; i < 300; ++i) many.push_back(Entry("A", "Song", "a.lrc", "m" + std::to_string(i)));
  ASSERT_EQ(search.StoreResults(u"A", u"Song", u"", three), kOk);
  const uint32_t used = CacheUsed();
  today = 9001;
  // One entry fits where three were, so it overwrites them in place: CacheUsed is unchanged, the
  // record takes the new day 9001, and "SONG" finds the same record.
  ASSERT_EQ(search.StoreResults(u"A", u"SONG", u"", one), kOk);
  EXPECT_EQ(CacheUsed(), used) << "no new record";
  OnlineResultList list;
  int32_t day = 0;
  ASSERT_TRUE(search.GetCached(u"A", u"Song", &list, &day));
  EXPECT_EQ(Items(list), std::vector<std::string>{"60 A - Song only"});
  EXPECT_EQ(day, 9001);

  // 300 entries do not fit, so a new record replaces the old one, and the answer is cut to
  // kCacheMaxEntries, ending at m254.
  ASSERT_EQ(search.StoreResults(u"A", u"Song", u"", many), kOk);
  ASSERT_TRUE(search.GetCached(u"A", u"Song", &list, nullptr));
  EXPECT_EQ(list.size(), kCacheMaxEntries);
  EXPECT_EQ(list.back().address, u"m254");
  size_t records = 0;
  search.ForEachCached([&](const auto&) { ++records; });
  EXPECT_EQ(records, 1u) << "the old record is unlinked";
}

// The answer handed to the view must match GetCached entry for entry in address and score; l2 came
// second from the server but leads after scoring.
TEST_F(OnlineSearch, AnAutomaticSearchHandsOverWhatTheCacheWouldGiveBack) {
  client.answer.code = kOk;
  client.answer.entries = {{u"Other", u"Something Else", u"", u"other.lrc", u"u", u"l1"},
                           {u"Artist", u"Some Song", u"", u"song.lrc", u"u", u"l2"}};
  ASSERT_TRUE(search.AutoSearch(u"Artist", u"Some Song", u"Artist - Some Song"));
  search.WaitAutoSearch();
  ASSERT_EQ(view.answers.size(), 1u);
  EXPECT_TRUE(view.answers[0].stored);
  OnlineResultList cached;
  ASSERT_TRUE(search.GetCached(u"Artist", u"Some Song", &cached, nullptr));
  ASSERT_EQ(view.answers[0].results.size(), cached.size());
  for (size_t i = 0; i < cached.size(); ++i) {
    EXPECT_EQ(view.answers[0].results[i].address, cached[i].address);
    EXPECT_EQ(view.answers[0].results[i].score, cached[i].score);
  }
  EXPECT_EQ(view.answers[0].results.front().address, u"l2") << "the better match first";
}

TEST_F(OnlineSearch, AutomaticSearchGatesAndNotices) {
  client.answer.code = kNotFound;
  // This and the next call fail the title gate before any search is made.
  EXPECT_FALSE(search.AutoSearch(u"A", u"abc", u"A - abc"));  // too short
  EXPECT_FALSE(search.AutoSearch(u"A", u"  x.com songs ", u"name"));
  EXPECT_EQ(client.searches, 0);

  ASSERT_TRUE(search.AutoSearch(u" Artist ", u" Nothing Here ", u"Artist - Nothing Here"));
  search.WaitAutoSearch();
  EXPECT_EQ(client.searches, 1);
  // The player name sent with each automatic search.
  EXPECT_EQ(client.lastPlayer, u"DuDevizo");
  EXPECT_EQ(view.notices.back(), u"Auto search lyrics: Artist - Nothing Here");
  EXPECT_EQ(view.stored, 1) << "an empty answer is stored and announced";
  ASSERT_EQ(view.answers.size(), 1u);
  EXPECT_TRUE(view.answers[0].stored);
  EXPECT_TRUE(view.answers[0].results.empty());

  // The next day the empty answer holds the search back.
  today += 1;
  // Moves well past the two-second gap, so only the cached empty answer can hold this search back;
  // the lower-case title finds the cached record.
  tick += 5000;
  EXPECT_FALSE(search.AutoSearch(u"Artist", u"nothing here", u"x"));
  EXPECT_EQ(view.notices.back(),
            u"The last search returned no results.\nThe last search for the lyrics was 1 days ago.\nAuto search "
            u"canceled this time.");
  today += 2;  // three days on it searches again
  EXPECT_TRUE(search.AutoSearch(u"Artist", u"nothing here", u"x"));
  search.WaitAutoSearch();
  EXPECT_EQ(client.searches, 2);

  // Within 2 seconds of the last start nothing starts.
  tick += 1999;
  // 1999 ms after the last start is refused; one more millisecond makes exactly 2000 and the
  // search starts.
  EXPECT_FALSE(search.AutoSearch(u"Artist", u"Another Song", u"x"));
  tick += 1;
  // Set before the start so the worker stays inside Search and the search remains busy.
  client.hold = true;
  EXPECT_TRUE(search.AutoSearch(u"Artist", u"Another Song", u"x"));
  // While one runs, the busy marker keeps a second from starting.
  tick += 5000;
  // The gap has passed, so only the running search refuses this one.
  EXPECT_FALSE(search.AutoSearch(u"Artist", u"Third Song", u"x"));
  EXPECT_TRUE(search.AutoSearchBusy());
  // Releasing lets the held search finish; WaitAutoSearch then returns and the busy marker is
  // cleared.
  client.Release();
  search.WaitAutoSearch();
  EXPECT_FALSE(search.AutoSearchBusy());
  EXPECT_EQ(client.searches, 3);
}

// A real client against a server that leaves it hung keeps the automatic search waiting;
// destroying the owner must still end it within 2 s.
TEST_F(OnlineSearch, ShutdownDuringAHungAutomaticSearchEndsAtOnceAndTellsNothing) {
  SilentServer server;
  ASSERT_GT(server.Port(), 0);
  CKzSearchClient hung("127.0.0.1", server.Port());
  FakeView seen;
  // No databases are opened for this owner; only the automatic search and its notices are
  // exercised.
  auto owner = std::make_unique<COnlineSearch>(&hung, &seen);
  ASSERT_TRUE(owner->AutoSearch(u"Artist", u"A hung search", u"Artist - A hung search"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // waiting for the answer by now
  ASSERT_TRUE(owner->AutoSearchBusy());
  const auto start = std::chrono::steady_clock::now();
  owner.reset();  // the search's own time-out is 30 s
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  ASSERT_EQ(seen.notices.size(), 1u);  // the start only: no failure for a search the owner ended
  EXPECT_EQ(seen.stored, 0);
}

// An unconnected answer gives a connection-error notice, a code from a connected server an error
// notice, and an Ok answer that carries a server message also counts as a failure, its message
// shown through ShowMessage; none of them is stored.
TEST_F(OnlineSearch, AutomaticSearchFailuresAreNoticedAndNotStored) {
  struct Case {
    OnlineAnswer answer;
    std::u16string notice;
    int stored;
  } const cases[] = {
      {Answer(false, 10061), u"Search lyrics FAILED.\nConnection Error: " + ResultText(10061), 0},
      {Answer(true, 1054), u"Search lyrics FAILED.\nError: " + ResultText(1054), 0},
      {Answer(true, kOk, u"Hello from the server"), u"Search lyrics FAILED.\nError: " + ResultText(kOk), 0},
  };
  for (const Case& c : cases) {
    view.notices.clear();
    view.stored = 0;
    client.answer = c.answer;
    // Moves past the two-second gap so each case starts.
    tick += 5000;
    ASSERT_TRUE(search.AutoSearch(u"Artist", u"Some Song", u"x"));
    search.WaitAutoSearch();
    EXPECT_EQ(view.notices.back(), c.notice);
    EXPECT_EQ(view.stored, c.stored);
    // A failed search leaves no cache record behind.
    EXPECT_FALSE(search.GetCached(u"Artist", u"Some Song", nullptr, nullptr));
  }
  EXPECT_EQ(view.messages, std::vector<std::u16string>{u"Hello from the server"});
}

// Run performs the page search synchronously through the fixture's search and client, filling list
// with scored results and recording the page and the page count the server gave.
TEST_F(OnlineSearch, PagesAreSearchedCachedAndRedirected) {
  client.answer.curPage = 1;
  client.answer.pageCount = 3;
  client.answer.edition = 2;
  client.answer.entries = {Entry("B", "Help", "b - help.lrc", "h1"), Entry("", "Help", "help.txt", "h2")};
  OnlineResultList list;
  CSearchWorkObj work(search, list, u"B", u"Help", 1);
  work.Run();
  EXPECT_EQ(work.SearchResult(), kOk);
  EXPECT_EQ(client.lastPage, 1);
  EXPECT_EQ(work.Page(), 1);
  EXPECT_EQ(work.PageCount(), 3);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"60 B - Help h1", "35 Help h2"}));
  EXPECT_TRUE(search.GetCached(u"B", u"help", nullptr, nullptr)) << "the page is cached";

  // A redirect answer returns its code, switches the profile's server to the given name and adds
  // nothing to the list.
  client.answer = Answer(true, 1038);
  client.answer.redirectServer = u"lyrics.example.org";
  int page = 0, pages = 0;
  list.clear();
  EXPECT_EQ(search.SearchPage(u"B", u"Help", list, page, pages), 1038);
  EXPECT_EQ(CKzProfile::Instance().GetServer(), u"lyrics.example.org");
  // CKzProfile is process-wide, so the default server is restored for later tests.
  CKzProfile::Instance().SetServer(CKzProfile::kDefaultServer);
  EXPECT_TRUE(list.empty());

  // An unconnected answer's code is returned as it is.
  client.answer = Answer(false, 11001);
  EXPECT_EQ(search.SearchPage(u"B", u"Help", list, page, pages), 11001);
}

// A damaged pool (the cache's offsets point past its end) or a pool that went missing empties both
// files, and the cache then works again.
TEST_F(OnlineSearch, DamagedOrMismatchedFilesStartBothEmpty) {
  ASSERT_EQ(search.StoreResults(u"A", u"Song One", u"", {Entry("A", "Song One", "a.lrc", "l1")}), kOk);
  search.CloseDatabases();

  std::string pool = test::ReadFileBytes(dir.File("dbString.db"));
  StoreU32(reinterpret_cast<uint8_t*>(pool.data()) + 56 + 8, 16);  // the pool's used end cut back
  test::WriteFileBytes(dir.File("dbString.db"), pool);
  // Opening still succeeds; the damaged data is dropped and the old record is gone.
  ASSERT_EQ(search.OpenDatabases(U16(dir.path())), kOk);
  EXPECT_FALSE(search.GetCached(u"A", u"Song One", nullptr, nullptr));
  // A new record can be stored and read back after the reset.
  ASSERT_EQ(search.StoreResults(u"A", u"Song Two", u"", {Entry("A", "Song Two", "a.lrc", "l2")}), kOk);
  OnlineResultList list;
  ASSERT_TRUE(search.GetCached(u"A", u"Song Two", &list, nullptr));
  EXPECT_EQ(list.size(), 1u);
  search.CloseDatabases();

  // With the pool file gone, the cache file is emptied too: it opens with no record left to
  // iterate.
  std::remove(dir.File("dbString.db").c_str());
  ASSERT_EQ(search.OpenDatabases(U16(dir.path())), kOk);
  EXPECT_FALSE(search.GetCached(u"A", u"Song Two", nullptr, nullptr));
  size_t records = 0;
  search.ForEachCached([&](const auto&) { ++records; });
  EXPECT_EQ(records, 0u);
}

// A second object on the same directory cannot open the files the fixture's search holds; it
// reports the lock, refuses to store with kOutOfMemory and finds nothing cached, yet SearchPage
// still returns the client's answer.
TEST_F(OnlineSearch, WithoutTheCacheSearchesStillWork) {
  COnlineSearch second(&client, &view);
  EXPECT_NE(second.OpenDatabases(U16(dir.path())), kOk) << "the first one holds the files";
  EXPECT_TRUE(second.CacheLockedByOther());
  EXPECT_EQ(second.StoreResults(u"A", u"Song", u"", {}), kOutOfMemory);
  EXPECT_FALSE(second.GetCached(u"A", u"Song", nullptr, nullptr));
  client.answer.entries = {Entry("A", "Song", "a.lrc", "l")};
  OnlineResultList list;
  int page = 0, pages = 0;
  EXPECT_EQ(second.SearchPage(u"A", u"Song", list, page, pages), kOk);
  EXPECT_EQ(list.size(), 1u);
}

// The automatic search's thread stores while the user-interface thread reads the cache.
TEST_F(OnlineSearch, StoringAndReadingFromTwoThreads) {
  // 200 stores cycle over 20 titles, Song a to Song t, while the main thread reads the same
  // titles; return values are ignored and only the final count is checked.
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i)
      search.StoreResults(u"A", u"Song " + std::u16string(1, u'a' + i % 20), u"",
                          {Entry("A", "Song", "a.lrc", "l" + std::to_string(i))});
  });
  OnlineResultList list;
  for (int i = 0; i < 200; ++i) search.GetCached(u"A", u"Song " + std::u16string(1, u'a' + i % 20), &list, nullptr);
  writer.join();
  size_t records = 0;
  search.ForEachCached([&](const auto&) { ++records; });
  // Each title ends with one record, because each store replaces that title's earlier record.
  EXPECT_EQ(records, 20u);
}

}  // namespace
}  // namespace cz
