/*
 * Finds the writable data folder from the environment and the read-only resource folder from the
 * executable's location. Each is worked out once and kept in a function-local static.
 */
#include "platform/app_paths.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"
#include "base/text.h"

namespace cz {
namespace {

std::u16string WithSlash(std::u16string p) {
  // An empty path gets a slash too, so "" becomes "/".
  if (p.empty() || p.back() != u'/') p.push_back(u'/');
  return p;
}

std::u16string FindAppDir() {
  if (const char* home = std::getenv("CADENZO_HOME"); home && *home) return WithSlash(PathFromNative(home));
  // A relative $XDG_DATA_HOME is skipped; $HOME is used instead, or /tmp when it is unset or
  // empty.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return WithSlash(PathFromNative(xdg)) + u"cadenzo/";
  const char* home = std::getenv("HOME");
  return WithSlash(PathFromNative(home && *home ? home : "/tmp")) + u".local/share/cadenzo/";
}

}  // namespace

const std::u16string& AppDir() {
  static const std::u16string dir = [] {
    std::u16string d = FindAppDir();
    CreateFolders(d, 0700);
    return d;
  }();
  return dir;
}

std::u16string ExecutableDir() {
  char buf[4096];
  // readlink adds no terminator, so n bounds the path; one byte of the buffer is held back.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return u"./";
  return FolderOf(PathFromNative(std::string_view(buf, static_cast<size_t>(n))));
}

const std::u16string& ResourceDir() {
  static const std::u16string dir = [] {
    const std::u16string installed = ExecutableDir() + u"../share/cadenzo/";
    if (FolderExists(installed)) return installed;
    const std::u16string built = WithSlash(PathFromNative(CADENZO_BUILD_RESOURCES_DIR));
    if (FolderExists(built)) return built;
    return WithSlash(PathFromNative(CADENZO_SOURCE_DATA_DIR));
  }();
  return dir;
}

}  // namespace cz
