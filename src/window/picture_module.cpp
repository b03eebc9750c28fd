/*
 * Opens the drawing module once. The first PictureModule call looks up the entry symbol and asks
 * for the table at this build's version. The table, or the failure reason, serves every later
 * call.
 */
#include "window/picture_module.h"

#include "platform/module_loader.h"

namespace cz {
namespace {

constexpr const char* kModuleFile = "cadenzo-render.so";

struct Loaded {
  IPictureModule* module = nullptr;
  std::string why;
};

Loaded Load() {
  Loaded l;
  const auto entry = reinterpret_cast<PictureModuleEntry>(ModuleSymbol(kModuleFile, kPictureModuleSymbol, &l.why));
  if (!entry) return l;
  l.module = entry(kPictureModuleVersion);
  if (!l.module) l.why = std::string(kModuleFile) + " is from another version of the program";
  return l;
}

}  // namespace

IPictureModule* PictureModule(std::string* why) {
  // A function-local static is initialised once, even with concurrent first callers.
  static const Loaded loaded = Load();
  if (why) *why = loaded.why;
  return loaded.module;
}

}  // namespace cz
