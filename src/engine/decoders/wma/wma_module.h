// Finds and loads the WMA module once, on first use: beside the program, in the install's library
// folder (../lib/cadenzo from the program, then the configured one), or in the build tree.
#pragma once
#include <string>

#include "engine/decoders/wma/wma_module_api.h"

namespace cz::engine {

// The module's table, or nullptr with why in *why (the same answer every time).
const CzWmaModule* WmaModule(std::string* why = nullptr);

}  // namespace cz::engine
