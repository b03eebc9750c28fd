// Modules the program opens on first use (cadenzo-wma.so, cadenzo-render.so), so that what only
// one feature needs (FFmpeg, Qt) costs nothing to the rest. Looked for beside the program, in the
// install's library folder (../lib/cadenzo from the program, then the configured one), and in the
// build tree.
#pragma once
#include <string>

namespace cz {

// The address of symbol in the module file, opened once and kept for the life of the process; or
// null with the reason in *why.
void* ModuleSymbol(const std::string& file, const char* symbol, std::string* why);

}  // namespace cz
