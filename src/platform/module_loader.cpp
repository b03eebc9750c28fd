/*
 * Finds a module file in a fixed list of folders, opens it and looks up one symbol, reporting the
 * reason on failure.
 */
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "base/text.h"
#include "platform/app_paths.h"

namespace cz {

void* ModuleSymbol(const std::string& file, const char* symbol, std::string* why) {
  std::vector<std::string> places;
  const std::string here = Utf16ToUtf8(ExecutableDir());
  places.push_back(here + file);
  places.push_back(here + "../lib/cadenzo/" + file);
  places.push_back(std::string(CADENZO_MODULE_INSTALL_DIR) + "/" + file);
  places.push_back(std::string(CADENZO_MODULE_BUILD_DIR) + "/" + file);
  for (const std::string& place : places) {
    // Unreadable or missing candidates are skipped. The first readable one decides the result, and
    // later places are not tried even if it fails to open.
    if (access(place.c_str(), R_OK) != 0) continue;
    // Never closed: objects made by the module may live until the process ends.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      if (why) *why = error ? error : place;
      return nullptr;
    }
    void* address = dlsym(handle, symbol);
    // The file opened but lacks the symbol; the handle stays open.
    if (!address && why) *why = place + " is not this program's module (no " + symbol + ")";
    return address;
  }
  if (why) *why = "the module " + file + " is not installed";
  return nullptr;
}

}  // namespace cz
