// The shared index: a PostgreSQL database that several servers on several machines search at
// once. Keys are found by trigram indexes (pg_trgm), the names also by full-text search.
#pragma once
#include <memory>
#include <string>

#include "lyricsd/lyrics_index.h"

namespace cz {

// conninfo: a libpq connection string or URI.
std::unique_ptr<ILyricsIndex> OpenPgIndex(const std::string& conninfo, std::string& error);

}  // namespace cz
