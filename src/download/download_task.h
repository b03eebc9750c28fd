// One queued download: where it goes, what it fetches, how it ended. Owned by CDownloadMgr's queue.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace cz {

class CDownloadMgr;
class CDownloadImp;

enum DownloadState : int32_t {
  kTaskFree = 0,  // only in the history file: an unused record
  kTaskAdded = 1,
  kTaskRunning = 2,
  kTaskWaiting = 3,
  kTaskDone = 5,
  kTaskFailed = 6,
  kTaskRestart = 7,
};

enum DownloadSaveMode : int32_t { kSaveOverwrite = 1, kSaveNumbered = 2, kSaveNumberedKept = 3 };
enum DownloadFlags : int32_t { kTaskNameGiven = 1, kTaskDirGiven = 2 };
enum UrlKind : int32_t { kUrlOther = 0, kUrlHttp = 1, kUrlFtp = 2 };

// The user word the lyrics downloads and the version check use.
constexpr size_t kPurposeWord = 5;

struct DownloadTask {
  std::u16string destination;
  std::u16string workingName;  // destination + ".@m@", made unique; kept in the history
  std::u16string url;
  int32_t kind = 3;
  int32_t saveMode = kSaveOverwrite;
  int32_t flags = 0;
  int32_t quiet = 0;
  CDownloadImp* imp = nullptr;  // the running download, none when not running
  CDownloadMgr* owner = nullptr;
  int32_t state = kTaskAdded;
  std::array<int32_t, 7> user{};
  int32_t created = 0;  // day number
  int32_t urlKind = kUrlOther;
  int32_t id = 0;
  Result result = kOk;
  int32_t status = 0;  // HTTP status of the last answer
  bool notify = false;
  bool secondKeyUsed = false;
  std::u16string secondKey;
  std::u16string referrer;

  int32_t Purpose() const { return user[kPurposeWord]; }
  void SetPurpose(int32_t p) { user[kPurposeWord] = p; }

  // The destination's folder becomes directory (a '/' is added when missing).
  void SetDirectory(std::u16string_view directory);
  // The destination's name becomes a cleaned server-given name (CleanServerFileName).
  void SetFileName(std::u16string_view name);
  void RenewWorkingName();
};

// A name a server or a URL gave, made safe to use as one file name in a folder of ours: percent
// escapes decoded (PercentDecode), only the part after the last '/' or '\' kept,
// control characters dropped, the characters Windows refuses in names (: * ? " < > |) turned into
// '_', leading dots and spaces dropped (no "..", no hidden files), cut to fit a file name's
// length. Empty when nothing usable is left.
std::u16string CleanServerFileName(std::u16string_view name);
// "%XX" escapes into bytes, read as UTF-8 when they are that, else in the system code page.
std::u16string PercentDecode(std::u16string_view text);

// Whether anything (a file, a folder, a link even a dangling one) has the path.
bool PathTaken(std::u16string_view path);
// The path itself when nothing has it, else base(1)ext, base(2)ext... until one is free.
std::u16string MakeUniquePath(std::u16string_view path);
// base(n)ext for the path (the extension from the last '.' of the last element).
std::u16string NumberedPath(std::u16string_view path, int n);

// The file name a URL gives: the text after its last '/', "index.htm" when that is empty or the
// '/' ends "//".
std::u16string FileNameFromUrl(std::u16string_view url);
// 1 for "http://" (any case, something after it), 2 for "ftp://", else 0.
int32_t UrlKindOf(std::u16string_view url);

struct HttpUrlParts {
  std::u16string host;
  int port = 80;
  std::u16string path;  // from the '/' after the host on; empty when there is none
};
// False for anything but a usable http:// URL.
bool SplitHttpUrl(std::u16string_view url, HttpUrlParts& parts);

}  // namespace cz
