// The same searches against both index backends: SQLite always, PostgreSQL when the test script
// started a server for it (CADENZO_TEST_PG holds its connection string).
#include <gtest/gtest.h>

#include <cstdlib>

#include "lyricsd/lyrics_index.h"
#include "lyricsd/search_answer.h"
#include "lyricsserver/kz_names.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

// Runs the same search expectations once per index backend. SetUp opens the index and replaces its
// contents with Collection. Search sends the request through AnswerSearch with a fixed base URL
// and page size. Links strips that URL's files prefix, so expectations compare relative,
// percent-encoded paths. Entry gives every entry the same album, size, mtime and length, so
// entries differ only in path and names.
IndexedLyrics Entry(std::string path, std::u16string artist, std::u16string title) {
  IndexedLyrics e;
  e.path = std::move(path);
  e.artist = std::move(artist);
  e.title = std::move(title);
  e.album = u"Album";
  e.size = 10;
  e.mtime = 1700000000;
  e.timeLength = 62;
  return e;
}

// The order here is the order the expected pages rely on. The Café path holds a lone 0xE9 byte
// rather than UTF-8, and the paired Blue Sky entries differ in case and in a longer title.
std::vector<IndexedLyrics> Collection() {
  return {
      Entry("a/Blue Sky - Rain.lrc", u"Blue Sky", u"Rain"),
      Entry("Rain.txt", u"", u"Rain"),
      Entry("Rain 2.srt", u"", u"Rain 2"),
      Entry("rainbow.lrc", u"Other", u"Rainbow"),
      Entry("blue sky - rain (live).lrc", u"blue sky", u"rain (live)"),
      Entry("\xe6\xad\x8c\xe6\x89\x8b - \xe5\xa4\x9c\xe7\xa9\xba.lrc", u"歌手", u"夜空"),
      Entry("Caf\xe9 - Noir.lrc", u"Café", u"Noir"),
      Entry("1999.lrc", u"Prince", u"1999"),
      Entry("2000.lrc", u"", u"2000"),
  };
}

class LyricsIndexTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // SQLite gets a "sqlite:"-prefixed file in this test's temporary folder. The PostgreSQL
    // location starts empty and is replaced by the environment value.
    std::string where = GetParam() == "sqlite" ? "sqlite:" + dir_.File("index.sqlite") : "";
    if (GetParam() == "postgresql") {
      const char* pg = std::getenv("CADENZO_TEST_PG");
      // GTEST_SKIP in SetUp returns from it and skips the test body, so the PostgreSQL instance is
      // skipped whenever the variable is unset or empty.
      if (!pg || !*pg) GTEST_SKIP() << "no PostgreSQL server: run tests/lyricsd/with_postgresql.sh";
      where = pg;
    }
    std::string error;
    index_ = OpenLyricsIndex(where, error);
    ASSERT_TRUE(index_) << error;
    // Replacing rather than adding means a PostgreSQL database left by an earlier test starts from
    // the same nine entries.
    ASSERT_TRUE(index_->ReplaceAll(Collection(), error)) << error;
  }

  KzMsgRetSearch Search(std::u16string artist, std::u16string title, int page = 0, size_t pageSize = 3) {
    KzMsgCmdSearch request;
    request.artist = std::move(artist);
    request.title = std::move(title);
    request.requestPage = page;
    // The base URL is the prefix Links strips. pageSize defaults to 3, which sets the page counts
    // expected below.
    AnswerOptions options{"http://h:1", pageSize, 500};
    std::string error;
    KzMsgRetSearch answer = AnswerSearch(*index_, request, options, error);
    EXPECT_EQ(error, "");
    return answer;
  }

  static std::vector<std::string> Links(const KzMsgRetSearch& answer) {
    std::vector<std::string> out;
    // Assumes every link starts with the base URL followed by /files/; a shorter link would make
    // substr throw.
    for (const KzFileInfo& f : answer.files) out.push_back(Utf16ToUtf8(f.link).substr(strlen("http://h:1/files/")));
    return out;
  }

  test::TempDir dir_;
  std::unique_ptr<ILyricsIndex> index_;
};

// With three per page, the five matches for Blue Sky / Rain give pages of 3 and 2, so pageCount is
// 2. Page index 2 is past the end and answers kNotFound while still reporting 2 pages. Case and
// punctuation are ignored, since BLUE-SKY / rain! matches the same files. Input left empty after
// punctuation, such as -- / (!!), is refused as a bad parameter.
TEST_P(LyricsIndexTest, FindsBestMatchesFirstPageByPage) {
  const struct {
    std::u16string artist, title;
    int page;
    Result result;
    std::vector<std::string> links;
    int pageCount;
  } cases[] = {
      // Scores: artist and title 60 (LRC), title alone 35 (text, and SRT equal without digits),
      // a longer title 0; equal scores keep the index's order.
      {u"Blue Sky",
       u"Rain",
       0,
       kOk,
       {"a/Blue%20Sky%20-%20Rain.lrc", "blue%20sky%20-%20rain%20%28live%29.lrc", "Rain%202.srt"},
       2},
      {u"Blue Sky", u"Rain", 1, kOk, {"Rain.txt", "rainbow.lrc"}, 2},
      {u"Blue Sky", u"Rain", 2, kNotFound, {}, 2},
      {u"BLUE-SKY",
       u"rain!",
       0,
       kOk,
       {"a/Blue%20Sky%20-%20Rain.lrc", "blue%20sky%20-%20rain%20%28live%29.lrc", "Rain%202.srt"},
       2},
      {u"", u"夜空", 0, kOk, {"%E6%AD%8C%E6%89%8B%20-%20%E5%A4%9C%E7%A9%BA.lrc"}, 1},
      {u"Café", u"Noir", 0, kOk, {"Caf%E9%20-%20Noir.lrc"}, 1},
      {u"Prince", u"1999", 0, kOk, {"1999.lrc"}, 1},
      {u"Blue Sky", u"", 0, kOk, {"a/Blue%20Sky%20-%20Rain.lrc", "blue%20sky%20-%20rain%20%28live%29.lrc"}, 1},
      {u"nobody", u"zzz", 0, kNotFound, {}, 1},
      {u"", u"", 0, kKzBadCmdParam, {}, 1},
      {u"--", u"(!!)", 0, kKzBadCmdParam, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.artist + u" / " + c.title) + " page " + std::to_string(c.page));
    const KzMsgRetSearch answer = Search(c.artist, c.title, c.page);
    EXPECT_EQ(answer.result, c.result);
    EXPECT_EQ(Links(answer), c.links);
    // A bad-parameter answer carries no meaningful page count, so it is not compared.
    if (c.result != kKzBadCmdParam) EXPECT_EQ(answer.pageCount, c.pageCount);
  }
}

TEST_P(LyricsIndexTest, EntriesCarryTheirNamesScoresAndLinks) {
  const KzMsgRetSearch answer = Search(u"Blue Sky", u"Rain", 0, 1);
  ASSERT_EQ(answer.files.size(), 1u);
  const KzFileInfo& f = answer.files[0];
  EXPECT_EQ(f.artist, u"Blue Sky");
  EXPECT_EQ(f.title, u"Rain");
  EXPECT_EQ(f.album, u"Album");
  EXPECT_EQ(f.fileName, u"Blue Sky - Rain.lrc");
  EXPECT_EQ(f.matchValue, 60);
  EXPECT_EQ(f.timeLength, 62);
  EXPECT_EQ(f.linkType, kKzLinkUrl);
  EXPECT_EQ(answer.orgCmd, u"search");
  // With a page size of 1, the five matches of Blue Sky / Rain make five pages.
  EXPECT_EQ(answer.pageCount, 5);
}

TEST_P(LyricsIndexTest, ReplacingTheIndexDropsWhatIsGone) {
  std::string error;
  ASSERT_TRUE(index_->ReplaceAll({Entry("Rain.txt", u"", u"Rain")}, error)) << error;
  EXPECT_EQ(index_->Count(), 1u);
  // The only remaining entry matches on title alone, so a search with an artist still finds it.
  EXPECT_EQ(Links(Search(u"Blue Sky", u"Rain")), std::vector<std::string>{"Rain.txt"});
  // A path can't be there twice: the whole replacement fails and the old index stays.
  EXPECT_FALSE(index_->ReplaceAll({Entry("x.lrc", u"", u"X"), Entry("x.lrc", u"", u"Y")}, error));
  EXPECT_EQ(index_->Count(), 1u);
  // An empty replacement is accepted and empties the index, so even a title-only search then finds
  // nothing.
  ASSERT_TRUE(index_->ReplaceAll({}, error)) << error;
  EXPECT_EQ(Search(u"", u"Rain").result, kNotFound);
}

// Instance names come from these strings; the PostgreSQL instance skips itself in SetUp when no
// server is configured.
INSTANTIATE_TEST_SUITE_P(Backends, LyricsIndexTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace cz
