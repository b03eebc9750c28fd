/*
 * Writes the program's diagnostic log through one shared CLog. Start fixes the path from a given
 * name, OpenFile opens it for appending, LogArgs builds a prefixed line, and Write appends that
 * line as UTF-8 with CR LF under lock_. Without Start, the first Write opens AppDir() + "log.txt"
 * by itself.
 */
#include "runtime/log.h"

#include <sys/stat.h>

#include <ctime>

#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz {
namespace {

std::tm LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

CLog& CLog::Instance() {
  static CLog log;
  return log;
}

CLog::~CLog() { Close(); }

bool CLog::OpenFile() {
  if (!enabled_) return true;
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (basePath_.empty()) {
    basePath_ = AppDir() + u"log";
    extension_ = u".txt";
  }
  const std::string path = NativePath(FilePath());
  struct stat st {};
  // Deleting the file first makes the "a+" open start an empty one: at 51200 bytes or more the old
  // contents go, and at 51199 they stay.
  if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && static_cast<uint64_t>(st.st_size) >= kMaxLogFileSize)
    ::unlink(path.c_str());
  file_ = std::fopen(path.c_str(), "a+");
  // The size check reads the position, which must start at the end of what is there.
  if (file_) std::fseek(file_, 0, SEEK_END);
  return file_ != nullptr;
}

void CLog::Start(const char16_t* name) {
  std::lock_guard guard(lock_);
  if (!name) {
    enabled_ = false;
    Close();
    return;
  }
  enabled_ = true;
  const std::u16string given(name);
  basePath_ = IsAbsolutePath(given) ? given : AppDir() + given;
  const size_t dot = given.rfind(u'.');
  // The extension is taken only when its dot lies in the last path element, and it keeps at most
  // 31 units. For example, "logs/app.log" gives ".log", and the loop below cuts the base to
  // AppDir() + "logs/app".
  if (dot != std::u16string::npos && given.find(u'/', dot) == std::u16string::npos) extension_ = given.substr(dot, 31);
  else extension_ = u".txt";
  // Cut the extension from the last path element, unless its dot is the name's first character.
  for (size_t i = basePath_.size(); i-- > 0;) {
    if (basePath_[i] == u'/') break;
    if (basePath_[i] == u'.') {
      if (i > 0) basePath_.resize(i);
      break;
    }
  }
  if (!OpenFile()) return;
  const std::tm tm = LocalNow();
  Log(5, ModulePath(__FILE__), __LINE__, u"Started Log : %s At %d-%d-%d %d:%d:%d. LOG STARTED:)", given,
      tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void CLog::Close() {
  std::lock_guard guard(lock_);
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

void CLog::LogArgs(int level, std::string_view sourceFile, int line, std::u16string_view format,
                   std::span<const FormatArg> args) {
  if (!enabled_ || level == kLevelSilent) return;
  const std::tm tm = LocalNow();
  std::u16string text;
  const FormatArg prefixArgs[] = {tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, sourceFile, line, level};
  FormatTo(text, u"|T%d-%d %d:%d:%d|F./%s|L%d|E%d|M", prefixArgs);
  const size_t prefixLength = text.size();
  // The line and its terminating zero must fit the line buffer.
  if (!FormatTo(text, format, args) || text.size() >= kLogLineBuffer) {
    text.resize(prefixLength);
    // When the format fails or the line is too long, the prefix stays and this notice replaces the
    // message, cut so the whole line still fits.
    text += std::u16string_view(u"Insufficient log buffer space!").substr(0, kLogLineBuffer - 1 - prefixLength);
  }
  Write(text);
}

void CLog::Write(const std::u16string& lineText) {
  std::lock_guard guard(lock_);
  if (!enabled_) return;
  if (file_) {
    const long position = std::ftell(file_);
    // Once the position reaches kMaxLogFileSize, OpenFile deletes and reopens the file, so this
    // line becomes the first of the new file.
    if (position >= 0 && static_cast<uint64_t>(position) >= kMaxLogFileSize) OpenFile();
  } else if (retryOpen_) {
    // The flag is cleared before trying, so a file that won't open is retried once, not on every
    // line.
    retryOpen_ = false;
    if (OpenFile()) {
      const std::tm tm = LocalNow();
      Log(5, ModulePath(__FILE__), __LINE__, u"Log File is NOT opened, Open it At %d-%d-%d %d:%d:%d. LOG STARTED:)\n",
          tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
  }
  if (!file_) return;
  const std::string bytes = Utf16ToUtf8(lineText) + "\r\n";
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  std::fflush(file_);
}

}  // namespace cz
