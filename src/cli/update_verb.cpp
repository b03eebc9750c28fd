// cadenzo-cli update check: asks for the version file now, as the user's "check for a new version"
// does, and prints what it announces.
#include <cstdio>

#include "app/online_lyrics.h"
#include "cli/verbs.h"
#include "base/text.h"
#include "update/version_update.h"

namespace cz::cli {
namespace {

// Id of the one timer set on the hidden window below; every kIdleCheckMs (100 ms) that window
// checks whether the download queue has emptied.
constexpr uint32_t kIdleTimer = 1;
constexpr uint32_t kIdleCheckMs = 100;

class PrintedNotice final : public IVersionNoticeView {
 public:
  // Prints the announced version next to the compiled-in CADENZO_VERSION, then the feature text
  // and the download page (when there is one), all converted to UTF-8 for printf.
  bool ShowNewVersion(const UpdateInfo& info) override {
    std::printf("A new version is out: %d.%d.%d (this is %s)\n%s\n", info.version.major, info.version.minor,
                info.version.build, CADENZO_VERSION, U8(info.feature).c_str());
    if (!info.downloadPage.empty()) std::printf("Download page: %s\n", U8(info.downloadPage).c_str());
    return false;  // the command line opens no browser
  }
  void ShowMessage(const std::u16string& text) override { std::printf("%s\n", U8(text).c_str()); }
  // Nothing is opened: the link text has already been printed by ShowNewVersion.
  void OpenLink(const std::u16string&) override {}
};

// Accepts only --url and no plain words, starts the online service on the main loop, asks
// CVersionUpdate for the version file, and runs the loop until either the version-file event or
// the idle timer quits it.
int RunUpdateCheck(const CliArgs& args) {
  args.CheckAllUsed({"--url"});
  args.Expect(0);
  MessageLoop& loop = MessageLoop::Main();
  COnlineLyrics online;
  PrintedNotice notice;
  CVersionUpdate update(&notice);
  if (const auto url = args.Option("--url")) update.SetUpdateUrl(Utf8ToUtf16(*url));
  // Starts as failure, so a loop ended by the idle timer before any file event returns failure.
  int exitCode = kExitFailure;
  // The subscription lives until the function returns. Only kBadFile counts as failure; every
  // other outcome, newer version or not, gives kExitOk.
  const Subscription versionFile = online.Events().versionFile.Subscribe([&](const DownloadTask& task) {
    const auto outcome = update.OnDownloaded(task);
    if (outcome == CVersionUpdate::Outcome::kBadFile)
      std::fprintf(stderr, "cadenzo-cli: the version file is not usable\n");
    exitCode = outcome == CVersionUpdate::Outcome::kBadFile ? kExitFailure : kExitOk;
    loop.Quit(exitCode);
  });
  // The window exists only to receive timer messages; its handler quits once no download is
  // queued, passing whatever exitCode the file event left.
  const WindowHandle window = loop.AddWindow([&](const Message& m) {
    if (m.id == kWmTimer && online.Downloads().QueuedCount() == 0) {
      loop.Quit(exitCode);  // ended without the file; the manager has said why
    }
  });
  online.Start(loop);
  // When the check cannot start, the service and window are undone before reporting; the timer has
  // not been set yet, so nothing is left behind.
  if (const Result r = update.CheckNow(online.Downloads()); r != kOk) {
    online.Stop();
    loop.RemoveWindow(window);
    return Fail(ResultText(r));
  }
  loop.SetTimer(window, kIdleTimer, kIdleCheckMs);
  loop.Run();
  online.Stop();
  loop.RemoveWindow(window);
  return exitCode;
}

// Registered during static initialisation; the flag list is empty because --url takes a value.
const VerbRegistration kUpdateCheck{{"update check",
                                     "update check [--url URL]",
                                     "fetch the version file now and say whether a newer version is out",
                                     {},
                                     RunUpdateCheck}};

}  // namespace
}  // namespace cz::cli
