/*
 * Chooses the index backend from the --db text: PostgreSQL for URIs or key/value connection
 * strings, otherwise a SQLite file.
 */
#include "lyricsd/lyrics_index.h"
#include "lyricsd/pg_index.h"
#include "lyricsd/sqlite_index.h"

namespace cz {

std::unique_ptr<ILyricsIndex> OpenLyricsIndex(const std::string& where, std::string& error) {
  if (where.starts_with("postgresql://") || where.starts_with("postgres://") ||
      where.find("dbname=") != std::string::npos)
    return OpenPgIndex(where, error);
  // The 7 characters of "sqlite:" are dropped, leaving the file path.
  return OpenSqliteIndex(where.starts_with("sqlite:") ? where.substr(7) : where, error);
}

}  // namespace cz
