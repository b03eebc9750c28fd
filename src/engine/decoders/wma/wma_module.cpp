/*
 * Resolves the WMA module's entry symbol the first time it is asked for and keeps its table only
 * if the entry returns one whose version equals kCzWmaModuleVersion. Every later call gets that
 * same table, or nullptr with the stored reason.
 */
#include "engine/decoders/wma/wma_module.h"

#include "platform/module_loader.h"

namespace cz::engine {
namespace {

struct Loaded {
  const CzWmaModule* module = nullptr;
  std::string why;
};

Loaded Load() {
  Loaded l;
  const auto entry = reinterpret_cast<CzWmaModuleEntry>(ModuleSymbol("cadenzo-wma.so", kCzWmaModuleSymbol, &l.why));
  if (!entry) return l;
  const CzWmaModule* module = entry();
  if (!module || module->version != kCzWmaModuleVersion) {
    l.why = "cadenzo-wma.so is not this program's WMA module";
    return l;
  }
  l.module = module;
  return l;
}

}  // namespace

const CzWmaModule* WmaModule(std::string* why) {
  // A function-local static is initialised once, even when several threads call at the same time,
  // so Load runs only on the first call.
  static const Loaded loaded = Load();
  if (why) *why = loaded.why;
  return loaded.module;
}

}  // namespace cz::engine
