// The version check: its day gate, the version file, and what the notice may open.
#include <gtest/gtest.h>

#include <chrono>

#include "download/download_mgr.h"
#include "base/text.h"
#include "settings/profile.h"
#include "test_support.h"
#include "update/version_update.h"

namespace cz {
namespace {

using namespace std::chrono;

// Records every call the update code makes on its notice view so the tests can inspect them
// afterwards. ShowNewVersion hands back `visit` as the notice's answer, and `visit` is true unless
// a test changes it.
class RecordingNotice : public IVersionNoticeView {
 public:
  bool ShowNewVersion(const UpdateInfo& info) override {
    shown.push_back(info);
    return visit;
  }
  void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
  void OpenLink(const std::u16string& url) override { opened.push_back(url); }
  bool visit = true;
  std::vector<UpdateInfo> shown;
  std::vector<std::u16string> messages, opened;
};

// The check is due when the stored last-check date is at least eight days before the injected
// today (2026-12-14), or when it cannot be read as a date. 12-7 is seven days back and 12-14 is
// the same day, so neither is due; 12-6 is eight days back and is due. The empty, garbage and
// month-13 values are all due.
TEST(VersionUpdate, ChecksOnlyWhenEightDaysHavePassed) {
  // Nothing listens there: the download fails at once, which is all this needs.
  AppSettings().PutString(kMainSection, u"UpdateUrl", u"http://127.0.0.1:1/kzver.xml");
  const struct {
    const char16_t* lastCheck;
    bool due;
  } cases[] = {{u"2026-12-7", false}, {u"2026-12-6", true}, {u"", true},
               {u"garbage", true},    {u"2026-13-1", true}, {u"2026-12-14", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.lastCheck));
    AppSettings().PutString(kMainSection, u"CheckVerTime", c.lastCheck);
    // Each case gets a fresh download manager and updater, so no state carries from one case into
    // the next. No notice view is given because the download never completes.
    CDownloadMgr downloads;
    CVersionUpdate update(nullptr);
    // The injected date makes the result independent of the real clock.
    update.SetToday([] { return year_month_day(year(2026), month(12), day(14)); });
    EXPECT_EQ(update.CheckIfDue(downloads), c.due);
    // A due check stamps today's date, and a check that is not due leaves the stored value exactly
    // as it was, even an unreadable one.
    EXPECT_EQ(AppSettings().GetString(kMainSection, u"CheckVerTime", u""), c.due ? u"2026-12-14" : c.lastCheck);
  }
}

// An empty page leaves the NewVerDlPage attribute out, which lets a case exercise the fallback to
// the default download page.
std::string VersionFile(const std::string& version, const std::string& page = "") {
  return "<?xml version=\"1.0\"?><cadenzoinfo><curversion version=\"" + version + "\"" +
         (page.empty() ? "" : " NewVerDlPage=\"" + page + "\"") +
         "><feature>Faster lyrics</feature></curversion></cadenzoinfo>";
}

TEST(VersionUpdate, ReadsTheVersionFile) {
  UpdateInfo info;
  ASSERT_EQ(ParseUpdateInfo(VersionFile("3.10.2", "https://example.org/get"), info), kOk);
  EXPECT_EQ(info.version, (ProgramVersion{3, 10, 2}));
  EXPECT_EQ(info.downloadPage, u"https://example.org/get");
  EXPECT_EQ(info.feature, u"Faster lyrics");
  // Text that is not XML at all fails earlier, with kParseXmlFailed; the next two inputs are XML
  // that fails on shape, with kInvalidFileFormat.
  EXPECT_EQ(ParseUpdateInfo("not xml <", info), kParseXmlFailed);
  EXPECT_EQ(ParseUpdateInfo("<?xml version=\"1.0\"?><other><curversion version=\"1.0.0\"/></other>", info),
            kInvalidFileFormat);
  EXPECT_EQ(ParseUpdateInfo("<?xml version=\"1.0\"?><cadenzoinfo/>", info), kInvalidFileFormat);
  // A version must be exactly three dot-separated non-negative numbers. Two or four parts,
  // letters, an empty part, a sign or an empty string are each refused.
  for (const char* bad : {"1.0", "1.0.0.0", "a.b.c", "1..2", "-1.0.0", ""})
    EXPECT_EQ(ParseUpdateInfo(VersionFile(bad), info), kInvalidFileFormat) << bad;
}

TEST(VersionUpdate, ShowsOnlyANewerVersionAndOpensOnlyWebPages) {
  // The cases are built relative to the program's own version, so they stay one step above or
  // equal to it whatever that version is.
  const ProgramVersion own = OwnVersion();
  const auto text = [](const ProgramVersion& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build);
  };
  // With an equal version, purpose 3 produces the up-to-date message and purpose 1 stays silent. A
  // newer version is always shown, but only an http page or the default page is opened; file: and
  // javascript: pages are shown and never opened.
  const struct {
    std::string version;
    std::string page;
    int32_t purpose;
    bool shown;
    const char16_t* opened;  // null: nothing
    bool upToDateMessage;
  } cases[] = {
      {text(own), "", 1, false, nullptr, false},
      {text(own), "", 3, false, nullptr, true},
      {text({own.major, own.minor + 1, 0}), "http://example.org/new", 1, true, u"http://example.org/new", false},
      {text({own.major, own.minor + 1, 0}), "", 1, true, kDefaultDownloadPage, false},
      {text({own.major, own.minor, own.build + 1}), "file:///etc/passwd", 1, true, nullptr, false},
      {text({own.major, own.minor, own.build + 1}), "javascript:alert(1)", 1, true, nullptr, false},
  };
  // A lower major number loses whatever follows.
  EXPECT_LT((ProgramVersion{1, 9, 9}), (ProgramVersion{2, 0, 0}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version + " " + c.page);
    // Each case writes its own version file and points the task's destination at it, as if the
    // download had just landed there.
    test::TempDir dir;
    test::WriteFileBytes(dir.File("kzver.xml"), VersionFile(c.version, c.page));
    DownloadTask task;
    task.destination = U16(dir.File("kzver.xml"));
    task.SetPurpose(c.purpose);
    RecordingNotice notice;
    CVersionUpdate update(&notice);
    // OnDownloaded reads the file named by task.destination and decides, from the parsed version
    // and the task's purpose, what to show, say and open.
    update.OnDownloaded(task);
    ASSERT_EQ(notice.shown.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(notice.shown[0].feature, u"Faster lyrics");
    }
    ASSERT_EQ(notice.opened.size(), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_EQ(notice.opened[0], c.opened);
    }
    EXPECT_EQ(notice.messages.size(), c.upToDateMessage ? 1u : 0u);
  }
}

}  // namespace
}  // namespace cz
