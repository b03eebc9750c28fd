#include "engine/decoders/wma/wma_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace cz::engine {
namespace {

constexpr const char* kModuleFile = "cadenzo-wma.so";

std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  path.resize(size_t(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

struct Loaded {
  const CzWmaModule* module = nullptr;
  std::string why;
};

Loaded Load() {
  std::vector<std::string> places;
  if (const std::string here = ProgramFolder(); !here.empty()) {
    places.push_back(here + "/" + kModuleFile);
    places.push_back(here + "/../lib/cadenzo/" + kModuleFile);
  }
  places.push_back(std::string(CADENZO_MODULE_INSTALL_DIR) + "/" + kModuleFile);
  places.push_back(std::string(CADENZO_MODULE_BUILD_DIR) + "/" + kModuleFile);
  Loaded l;
  for (const std::string& place : places) {
    if (access(place.c_str(), R_OK) != 0) continue;
    // Kept for the life of the process: decoders made from it may live until its end.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      l.why = error ? error : place;
      return l;
    }
    const auto entry = reinterpret_cast<CzWmaModuleEntry>(dlsym(handle, kCzWmaModuleSymbol));
    const CzWmaModule* module = entry ? entry() : nullptr;
    if (!module || module->version != kCzWmaModuleVersion) {
      l.why = place + " is not this program's WMA module";
      return l;
    }
    l.module = module;
    return l;
  }
  l.why = std::string("the WMA module ") + kModuleFile + " is not installed";
  return l;
}

}  // namespace

const CzWmaModule* WmaModule(std::string* why) {
  static const Loaded loaded = Load();
  if (why) *why = loaded.why;
  return loaded.module;
}

}  // namespace cz::engine
