/*
 * An ILyricsIndex kept in PostgreSQL, with a fixed pool of kConnections connections. Open connects
 * them all and then creates the table and its trigram indexes under an advisory lock; ReplaceAll
 * swaps every row in one transaction, while Find and Count each lease one connection per call.
 * Paths are stored as bytea, and searches match the lowercase search keys with LIKE patterns.
 */
#include "lyricsd/pg_index.h"

#include <libpq-fe.h>

#include <vector>

#include "lyricsd/connection_pool.h"
#include "base/text.h"

namespace cz {
namespace {

constexpr char kSchema[] =
    "CREATE EXTENSION IF NOT EXISTS pg_trgm;"
    "CREATE TABLE IF NOT EXISTS cadenzo_lyrics(path bytea PRIMARY KEY, artist text, title text, album text,"
    " encoding text, size bigint, mtime bigint, seconds integer, artist_key text, title_key text);"
    "CREATE INDEX IF NOT EXISTS cadenzo_lyrics_title ON cadenzo_lyrics USING gin(title_key gin_trgm_ops);"
    "CREATE INDEX IF NOT EXISTS cadenzo_lyrics_artist ON cadenzo_lyrics USING gin(artist_key gin_trgm_ops);";

constexpr size_t kConnections = 4;

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Uses the value's length rather than its terminator, so embedded zero bytes are kept.
std::string Field(const PGresult* r, int row, int column) {
  return std::string(PQgetvalue(r, row, column), static_cast<size_t>(PQgetlength(r, row, column)));
}

class PgIndex final : public ILyricsIndex {
 public:
  ~PgIndex() override {
    // Covers every connection that was attempted, including one that failed in Open, because each
    // is recorded in all_ before its status is checked.
    for (PGconn* c : all_) PQfinish(c);
  }

  bool Open(const std::string& conninfo, std::string& error) {
    for (size_t i = 0; i < kConnections; ++i) {
      PGconn* c = PQconnectdb(conninfo.c_str());
      all_.push_back(c);
      if (PQstatus(c) != CONNECTION_OK) {
        error = PQerrorMessage(c);
        return false;
      }
      // The schema's IF NOT EXISTS statements raise notices on each start; they are discarded.
      PQsetNoticeProcessor(
          c, [](void*, const char*) {}, nullptr);  // "already exists, skipping"
      pool_.Add(c);
    }
    // Several servers may start together: the schema is made under an advisory lock.
    return Exec(all_[0], "SELECT pg_advisory_lock(7012019)", error) && Exec(all_[0], kSchema, error) &&
           Exec(all_[0], "SELECT pg_advisory_unlock(7012019)", error);
  }

  bool ReplaceAll(const std::vector<IndexedLyrics>& files, std::string& error) override {
    Lease lease(*this);
    PGconn* c = lease.conn;
    // Readers keep seeing the old rows until the commit; servers replacing at once take turns.
    if (!Exec(c, "BEGIN; LOCK TABLE cadenzo_lyrics IN EXCLUSIVE MODE; DELETE FROM cadenzo_lyrics;", error)) {
      Exec(c, "ROLLBACK", error);
      return false;
    }
    bool ok = true;
    for (size_t i = 0; ok && i < files.size(); ++i) {
      const IndexedLyrics& f = files[i];
      const std::string artist = Utf16ToUtf8(f.artist), title = Utf16ToUtf8(f.title), album = Utf16ToUtf8(f.album),
                        encoding = Utf16ToUtf8(f.encoding), size = std::to_string(f.size),
                        mtime = std::to_string(f.mtime), seconds = std::to_string(f.timeLength),
                        artistKey = SearchKey(f.artist), titleKey = SearchKey(f.title);
      const char* values[] = {f.path.data(), artist.c_str(), title.c_str(),   album.c_str(),     encoding.c_str(),
                              size.c_str(),  mtime.c_str(),  seconds.c_str(), artistKey.c_str(), titleKey.c_str()};
      // Only the path, parameter 1, is sent in binary with an explicit length, so a path that is
      // not valid UTF-8 reaches the bytea column unchanged; the other nine are text, for which
      // lengths and formats of 0 are ignored.
      int lengths[10] = {static_cast<int>(f.path.size())};
      int formats[10] = {1};
      ResultPtr r(PQexecParams(c,
                               "INSERT INTO cadenzo_lyrics(path, artist, title, album, encoding, size, mtime, seconds,"
                               " artist_key, title_key) VALUES($1,$2,$3,$4,$5,$6,$7,$8,$9,$10)",
                               10, nullptr, values, lengths, formats, 0),
                  PQclear);
      ok = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
      if (!ok) error = PQerrorMessage(c);
    }
    // The insert's error message is already in error; ROLLBACK reports into a throwaway string so
    // that message is not replaced.
    std::string ignored;
    if (!ok) {
      Exec(c, "ROLLBACK", ignored);
      return false;
    }
    return Exec(c, "COMMIT", error);
  }

  bool Find(const IndexQuery& query, std::vector<IndexedLyrics>& out, std::string& error) override {
    out.clear();
    const bool byTitle = !query.titleKey.empty();
    if (!byTitle && query.artistKey.empty()) return true;
    // Rows are filtered by the title key when there is one, otherwise by the artist key; rows
    // whose artist also matches $2 come first, then shorter titles, then by path. For title "rain"
    // with no artist, $1 is "%rain%" and $2 is "%".
    const std::string sql =
        std::string("SELECT path, artist, title, album, encoding, size, mtime, seconds FROM cadenzo_lyrics WHERE ") +
        (byTitle ? "title_key" : "artist_key") +
        " LIKE $1 ORDER BY (artist_key LIKE $2) DESC, length(title_key), path LIMIT $3";
    const std::string key = ContainsPattern(byTitle ? query.titleKey : query.artistKey);
    const std::string artist = query.artistKey.empty() ? std::string("%") : ContainsPattern(query.artistKey);
    const std::string limit = std::to_string(query.limit);
    const char* values[] = {key.c_str(), artist.c_str(), limit.c_str()};
    Lease lease(*this);
    ResultPtr r(PQexecParams(lease.conn, sql.c_str(), 3, nullptr, values, nullptr, nullptr, 0), PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
      error = PQerrorMessage(lease.conn);
      return false;
    }
    for (int row = 0; row < PQntuples(r.get()); ++row) {
      IndexedLyrics f;
      size_t length = 0;
      // Result values come back in text format, so the bytea path arrives hex-escaped and is
      // decoded here; a row whose path cannot be decoded is skipped.
      unsigned char* path =
          PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r.get(), row, 0)), &length);
      if (!path) continue;
      f.path.assign(reinterpret_cast<const char*>(path), length);
      PQfreemem(path);
      f.artist = Utf8ToUtf16(Field(r.get(), row, 1));
      f.title = Utf8ToUtf16(Field(r.get(), row, 2));
      f.album = Utf8ToUtf16(Field(r.get(), row, 3));
      f.encoding = Utf8ToUtf16(Field(r.get(), row, 4));
      f.size = std::atoll(PQgetvalue(r.get(), row, 5));
      f.mtime = std::atoll(PQgetvalue(r.get(), row, 6));
      f.timeLength = std::atoi(PQgetvalue(r.get(), row, 7));
      out.push_back(std::move(f));
    }
    return true;
  }

  size_t Count() override {
    Lease lease(*this);
    ResultPtr r(PQexec(lease.conn, "SELECT count(*) FROM cadenzo_lyrics"), PQclear);
    // A failed query counts as 0 files.
    return PQresultStatus(r.get()) == PGRES_TUPLES_OK ? std::strtoull(PQgetvalue(r.get(), 0, 0), nullptr, 10) : 0;
  }

 private:
  // A connection for one call; one the server dropped (it restarted) is reset first.
  struct Lease : ConnectionPool<PGconn*>::Lease {
    explicit Lease(PgIndex& owner) : ConnectionPool<PGconn*>::Lease(owner.pool_), conn(get()) {
      if (PQstatus(conn) == CONNECTION_BAD) PQreset(conn);
    }
    PGconn* conn;
  };

  static bool Exec(PGconn* c, const char* sql, std::string& error) {
    ResultPtr r(PQexec(c, sql), PQclear);
    const ExecStatusType status = PQresultStatus(r.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
    error = PQerrorMessage(c);
    return false;
  }

  std::vector<PGconn*> all_;
  ConnectionPool<PGconn*> pool_;
};

}  // namespace

std::unique_ptr<ILyricsIndex> OpenPgIndex(const std::string& conninfo, std::string& error) {
  auto index = std::make_unique<PgIndex>();
  if (!index->Open(conninfo, error)) return nullptr;
  return index;
}

}  // namespace cz
