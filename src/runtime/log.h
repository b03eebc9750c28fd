// The program's diagnostic log: one line per failure, appended to AppDir() + "log.txt" (UTF-8,
// CR LF), started again empty once it reaches 50 KiB. It never fails a caller.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "base/format.h"
#include "base/sync.h"

namespace cz {

class CLog {
 public:
  static constexpr uint64_t kMaxLogFileSize = 51200;
  static constexpr size_t kLogLineBuffer = 20480;
  static constexpr int kLevelFailure = 2;
  static constexpr int kLevelSilent = 7;

  CLog() = default;
  virtual ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  static CLog& Instance();

  // name: absolute, or relative to AppDir(); null turns the log off for good.
  void Start(const char16_t* name);
  void Close();

  // sourceFile: the module's path inside the source tree; the line shows it as "./" + path.
  template <class... A>
  void Log(int level, std::string_view sourceFile, int line, std::u16string_view format, const A&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    LogArgs(level, sourceFile, line, format, std::span(list, sizeof...(A)));
  }
  void LogArgs(int level, std::string_view sourceFile, int line, std::u16string_view format,
               std::span<const FormatArg> args);

  // The file in use (for tests and the command-line tool).
  std::u16string FilePath() const { return basePath_ + extension_; }

 private:
  bool OpenFile();
  void Write(const std::u16string& lineText);

  std::FILE* file_ = nullptr;
  bool retryOpen_ = true;
  std::atomic<bool> enabled_{true};
  std::u16string basePath_;
  std::u16string extension_;
  Mutex lock_;
};

// The module's path inside the source tree ("src/..."), whether the compiler was handed an
// absolute path or one relative to the build folder.
constexpr std::string_view ModulePath(std::string_view file) {
  for (std::string_view top : {"/src/", "/tests/", "/fuzz/", "/bench/"})
    if (const size_t cut = file.rfind(top); cut != std::string_view::npos) return file.substr(cut + 1);
  while (file.starts_with("../") || file.starts_with("./")) file.remove_prefix(file.find('/') + 1);
  return file;
}

}  // namespace cz

// The calling convention: level, this module, this line, a format and its values.
#define CZ_LOG(level, ...) ::cz::CLog::Instance().Log((level), ::cz::ModulePath(__FILE__), __LINE__, __VA_ARGS__)
#define CZ_LOG_FAILURE(...) CZ_LOG(::cz::CLog::kLevelFailure, __VA_ARGS__)
