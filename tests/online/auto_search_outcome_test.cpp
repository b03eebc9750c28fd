// What the user is told when an automatic search has stored its answer: the cache decides again
// and the notice line says what happened, with the decision taken.
#include <gtest/gtest.h>

#include <functional>

#include "base/text.h"
#include "online/lyrics_download_mgr.h"
#include "settings/settings_keys.h"
#include "test_support.h"

namespace cz {
namespace {

// Stands in for the user interface, keeping each notice as UTF-8 and counting dialog requests.
class SeenView : public ILyricsDownloadView {
 public:
  void ShowNotice(const std::u16string& text) override { notices.push_back(U8(text)); }
  void OpenDownloadDialog() override { ++dialogs; }
  std::vector<std::string> notices;
  int dialogs = 0;
};

// Writes into the process-wide settings, so the values outlive this test and are set back at its
// end.
void Put(const SettingKey& key, int value) { AppSettings().PutInt(key.section, key.key, value); }

// For each case a fresh cache in a temporary directory gets the answer, or none, two settings are
// set, and OnAutoSearchStored must return the decision, show the expected notice first and open
// the dialog only in the kDialog case.
TEST(AutoSearchOutcome, TheNoticesAfterTheSearchStoredItsAnswer) {
  using D = CLyricsDownloadMgr::Decision;
  const OnlineEntry good{u"Artist", u"Song", u"", u"song.lrc", u"", u"http://127.0.0.1:1/song.lrc"};
  const OnlineEntry goodText{u"Artist", u"Song", u"", u"song.txt", u"", u"http://127.0.0.1:1/song.txt"};
  const OnlineEntry poor{u"Else", u"Unrelated Words", u"", u"u.lrc", u"", u"http://127.0.0.1:1/u.lrc"};
  const struct {
    const char* name;
    bool stored;
    std::vector<OnlineEntry> entries;
    int userSelect, noText;
    D decision;
    std::string notice;
    int dialogs;
  } cases[] = {
      {"no record",
       false,
       {},
       1,
       0,
       D::kNoResults,
       "Get lyrics search result FAILED.\nPlease contact us to report this problem.",
       0},
      {"nothing found", true, {}, 1, 0, D::kNoResults, "Search lyrics ended: Artist - Song", 0},
      {"a poor match for the user",
       true,
       {poor},
       1,
       0,
       D::kDialog,
       "Lyrics was found,\nPlease select the best match lyrics in the Popup dialog.",
       1},
      {"a poor match, the dialog off",
       true,
       {poor},
       0,
       0,
       D::kDialogDisabled,
       "Lyrics was found,\nPopup lyrics download dialog is disabled,\nPlease download lyrics manually.",
       0},
      {"only text, not wanted",
       true,
       {goodText},
       1,
       1,
       D::kTextOnly,
       "Only text lyrics was found, Do NOT download it.",
       0},
      {"a good match",
       true,
       {good},
       1,
       0,
       D::kDownloading,
       "The best match lyrics was found.\nLyrics: song.lrc\nSong: /m/song.mp3\nBegin downloading...",
       0},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    // No client or view: only the cache is used here.
    COnlineSearch search(nullptr, nullptr);
    ASSERT_EQ(search.OpenDatabases(U16(dir.path())), kOk);
    if (c.stored) ASSERT_EQ(search.StoreResults(u"Artist", u"Song", u"", c.entries), kOk) << c.name;
    Put(keys::kDownLrcUserSelect, c.userSelect);
    Put(keys::kNoDlTxtFile, c.noText);
    SeenView view;
    CLyricsDownloadMgr downloads(search, &view);
    ASSERT_EQ(downloads.Init(), kOk);
    // Built with ResultsOf from the same entries that were stored; an answer that was not stored
    // carries no results.
    AutoSearchAnswer answer{c.stored ? COnlineSearch::ResultsOf(u"Artist", u"Song", c.entries) : OnlineResultList{},
                            c.stored};
    // The song path given here reappears in the downloading notice.
    EXPECT_EQ(downloads.OnAutoSearchStored({u"/m/song.mp3", u"Artist - Song"}, answer), c.decision) << c.name;
    ASSERT_FALSE(view.notices.empty()) << c.name;
    EXPECT_EQ(view.notices.front(), c.notice) << c.name;
    EXPECT_EQ(view.dialogs, c.dialogs) << c.name;
    downloads.Shutdown();
  }
  // Restores 1 and 0, the values the other cases start from.
  Put(keys::kDownLrcUserSelect, 1);
  Put(keys::kNoDlTxtFile, 0);
}

}  // namespace
}  // namespace cz
