// cadenzo-lyricsd: serves a folder of lyrics files to the player's online search.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "lyricsd/folder_watch.h"
#include "lyricsd/lyricsd_server.h"
#include "platform/app_paths.h"
#include "base/text.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace {

// Printed to standard output for --help and to standard error after a missing root or a bad
// argument.
constexpr char kUsage[] =
    "usage: cadenzo-lyricsd --root DIR [--bind ADDRESS] [--port N] [--db PATH|postgresql://...]\n"
    "         [--public-url URL] [--threads N] [--queue N] [--page-size N] [--rate PER_SECOND] [--burst N]\n";

// Accepts only a whole decimal number within min..max: errno is cleared first so that an
// out-of-range strtol shows as ERANGE; end != text refuses an empty value, and *end == 0 refuses
// trailing text such as "12x".
bool ParseCount(const char* text, long min, long max, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text, &end, 10);
  return errno == 0 && end && *end == 0 && end != text && out >= min && out <= max;
}

// The same checks as ParseCount, for a decimal rate from 0 to one million; out is written even
// when the text is refused.
bool ParseRate(const char* text, double& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text, &end);
  return errno == 0 && end && *end == 0 && end != text && out >= 0 && out <= 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace cz;
  LyricsdOptions options;
  std::string db;
  // Every option except --help takes the following argument as its value, and the ++i at the end
  // of the body skips that value.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long n = 0;
    // Without a value, each option falls through to the bad-argument branch, as does any value its
    // parser refuses.
    bool ok = value != nullptr;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--root" && ok) {
      options.root = value;
    } else if (arg == "--bind" && ok) {
      options.bind = value;
    } else if (arg == "--db" && ok) {
      db = value;
    } else if (arg == "--public-url" && ok) {
      options.publicUrl = value;
      while (options.publicUrl.ends_with('/')) options.publicUrl.pop_back();
    } else if (arg == "--port" && ok && ParseCount(value, 0, 65535, n)) {
      options.port = static_cast<int>(n);
    } else if (arg == "--threads" && ok && ParseCount(value, 1, 1024, n)) {
      options.threads = static_cast<size_t>(n);
    } else if (arg == "--queue" && ok && ParseCount(value, 1, 65536, n)) {
      options.queued = static_cast<size_t>(n);
    } else if (arg == "--page-size" && ok && ParseCount(value, 1, 1000, n)) {
      options.pageSize = static_cast<size_t>(n);
    } else if (arg == "--rate" && ok && ParseRate(value, options.searchesPerSecond)) {
    } else if (arg == "--burst" && ok && ParseCount(value, 1, 1000000, n)) {
      options.searchBurst = static_cast<double>(n);
    } else {
      std::fprintf(stderr, "cadenzo-lyricsd: bad argument %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
    ++i;
  }
  if (options.root.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Without --db, the index is a SQLite file in the application's folder.
  if (db.empty()) db = NativePath(AppDir()) + "lyricsd.sqlite";
  // The key of account 4 is the setting the player signs with.
  options.accountKey = Utf16ToUtf8(GetSettingText(AppSettings(), keys::kLyricsAccountKey));

  FolderWatch watch;  // before any thread, so that only it takes the signals
  std::string error;
  std::unique_ptr<ILyricsIndex> index = OpenLyricsIndex(db, error);
  if (!index) {
    LyricsdLog("cannot open the index %s: %s", db.c_str(), error.c_str());
    return 1;
  }
  // The daemon binds before the first scan, so a port that is taken is reported before any
  // indexing work.
  LyricsDaemon daemon(options, *index);
  if (!daemon.Bind(error)) {
    LyricsdLog("%s", error.c_str());
    return 1;
  }
  // A failed first scan ends the process; after this point a failed rescan only logs and keeps
  // serving the old index.
  const long files = daemon.Rescan(error);
  if (files < 0) {
    LyricsdLog("indexing failed: %s", error.c_str());
    return 1;
  }
  watch.WatchTree(options.root);
  // The first line of standard output is the port, for whoever started the server on port 0.
  std::printf("%d\n", daemon.Port());
  std::fflush(stdout);
  LyricsdLog("%ld lyrics files from %s, listening on %s:%d", files, options.root.c_str(), options.bind.c_str(),
             daemon.Port());

  // Requests are served on their own thread while this thread waits on the folder watch; any event
  // other than kRescan ends the loop, then Stop lets Run return so that join completes.
  std::thread serving([&] { daemon.Run(); });
  while (watch.Wait() == FolderWatch::Event::kRescan) {
    watch.WatchTree(options.root);
    const long count = daemon.Rescan(error);
    if (count < 0) LyricsdLog("indexing failed, the old index stays: %s", error.c_str());
    else LyricsdLog("%ld lyrics files indexed", count);
  }
  daemon.Stop();
  serving.join();
  return 0;
}
