// The embedded index: one SQLite file with an FTS5 table over the search keys (trigram tokens, so
// a key is found by any part of it, CJK included).
#pragma once
#include <memory>
#include <string>

#include "lyricsd/lyrics_index.h"

namespace cz {

std::unique_ptr<ILyricsIndex> OpenSqliteIndex(const std::string& path, std::string& error);

}  // namespace cz
