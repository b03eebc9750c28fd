/*
 * Keeps the lyrics index in one SQLite file: a plain table of entries plus an external-content
 * FTS5 trigram table over the title and artist keys, whose rowids are the entries' ids. One
 * read-write connection, guarded by m_, creates the schema and serves ReplaceAll and Count. Four
 * read-only connections are opened after it and lent out through a pool, so searches run beside
 * each other and beside a rescan. OpenSqliteIndex builds the object and returns it only when Open
 * has succeeded.
 */
#include "lyricsd/sqlite_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "lyricsd/connection_pool.h"
#include "base/text.h"

namespace cz {
namespace {

// WAL mode is what lets the read-only connections read while the writer holds a transaction. The
// FTS table stores no text of its own (content='lyrics'), so its rows must be kept in step with
// lyrics by hand, as ReplaceAll does.
constexpr char kSchema[] =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS lyrics(id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE, artist TEXT, title TEXT,"
    " album TEXT, encoding TEXT, size INTEGER, mtime INTEGER, seconds INTEGER, artist_key TEXT, title_key TEXT);"
    "CREATE VIRTUAL TABLE IF NOT EXISTS lyrics_keys USING fts5(title_key, artist_key, content='lyrics',"
    " content_rowid='id', tokenize='trigram');";

// A statement reset and cleared when it goes out of scope, so it can be kept and reused.
class Statement {
 public:
  // On a failed prepare stmt_ stays null and operator bool reports it; callers check it before
  // binding or stepping.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be a temporary, as in the u16
  // overload below, which binds its UTF-8 conversion.
  void Text(int i, const std::string& s) {
    sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  void Text(int i, std::u16string_view s) { Text(i, Utf16ToUtf8(s)); }
  void Blob(int i, const std::string& s) {
    sqlite3_bind_blob(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  void Int(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  // A NULL column and an empty blob or text both come back as an empty string; text columns are
  // read as their raw UTF-8 bytes.
  std::string Column(int i) const {
    const void* p = sqlite3_column_blob(stmt_, i);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, i)))
             : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteIndex final : public ILyricsIndex {
 public:
  // sqlite3_close accepts null, so handles left null by a failed or partial Open are passed here
  // too.
  ~SqliteIndex() override {
    for (sqlite3* r : readers_) sqlite3_close(r);
    sqlite3_close(db_);
  }

  bool Open(const std::string& path, std::string& error) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      return Fail(error);
    // A locked database is retried for up to five seconds before a statement fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);
    if (!Exec(kSchema, error)) return false;
    // Searches read through connections of their own; WAL lets them run beside a rescan's write.
    for (int i = 0; i < kReaders; ++i) {
      sqlite3* r = nullptr;
      const bool ok =
          sqlite3_open_v2(path.c_str(), &r, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
      // The handle is stored before the check because SQLite can hand back a handle even when
      // opening fails; the destructor then closes it.
      readers_.push_back(r);
      if (!ok) {
        error = r ? sqlite3_errmsg(r) : "SQLite could not start";
        return false;
      }
      sqlite3_busy_timeout(r, 5000);
      pool_.Add(r);
    }
    return true;
  }

  // Swaps the whole index in one IMMEDIATE transaction, which takes the write lock at once, so
  // readers keep seeing the old rows until COMMIT. Any failed step rolls back and leaves the
  // previous contents.
  bool ReplaceAll(const std::vector<IndexedLyrics>& files, std::string& error) override {
    std::lock_guard lock(m_);
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    // Deleting from lyrics does not empty an external-content FTS table; its 'delete-all' command
    // clears the keys separately.
    bool ok = Exec("DELETE FROM lyrics; INSERT INTO lyrics_keys(lyrics_keys) VALUES('delete-all');", error);
    Statement insert(
        db_,
        "INSERT INTO lyrics(path, artist, title, album, encoding, size, mtime, seconds, artist_key, title_key)"
        " VALUES(?,?,?,?,?,?,?,?,?,?)");
    // last_insert_rowid() is the id that the insert statement just gave on this connection, so
    // each keys row must be stepped right after its lyrics row, as the loop does.
    Statement keys(db_, "INSERT INTO lyrics_keys(rowid, title_key, artist_key) VALUES(last_insert_rowid(), ?, ?)");
    ok = ok && insert && keys;
    for (size_t i = 0; ok && i < files.size(); ++i) {
      const IndexedLyrics& f = files[i];
      const std::string titleKey = SearchKey(f.title), artistKey = SearchKey(f.artist);
      insert.Blob(1, f.path);
      insert.Text(2, f.artist);
      insert.Text(3, f.title);
      insert.Text(4, f.album);
      insert.Text(5, f.encoding);
      insert.Int(6, f.size);
      insert.Int(7, f.mtime);
      insert.Int(8, f.timeLength);
      insert.Text(9, artistKey);
      insert.Text(10, titleKey);
      keys.Text(1, titleKey);
      keys.Text(2, artistKey);
      // Step resets and unbinds each statement, so both are ready for the next file.
      ok = Step(insert) && Step(keys);
    }
    if (!ok) {
      // Fail records the writer's message first; ROLLBACK overwrites it only when the rollback
      // fails too.
      Fail(error);
      Exec("ROLLBACK", error);
      return false;
    }
    return Exec("COMMIT", error);
  }

  bool Find(const IndexQuery& query, std::vector<IndexedLyrics>& out, std::string& error) override {
    out.clear();
    // A title key takes precedence, and the artist key then only orders the results. With neither
    // key there is nothing to search, and the result is empty rather than an error.
    const bool byTitle = !query.titleKey.empty();
    if (!byTitle && query.artistKey.empty()) return true;
    const std::string& key = byTitle ? query.titleKey : query.artistKey;
    // The trigram table answers LIKE from its index for keys of three characters and more; it
    // finds nothing for shorter ones, which the table itself answers by a scan.
    const size_t characters = std::count_if(key.begin(), key.end(), [](char c) { return (c & 0xC0) != 0x80; });
    const std::string sql =
        std::string("SELECT l.path, l.artist, l.title, l.album, l.encoding, l.size, l.mtime, l.seconds FROM ") +
        (characters >= 3 ? "lyrics_keys k JOIN lyrics l ON l.id = k.rowid WHERE k." : "lyrics l WHERE l.") +
        (byTitle ? "title_key" : "artist_key") +
        " LIKE ?1 ORDER BY (l.artist_key LIKE ?2) DESC, length(l.title_key), l.path LIMIT ?3";
    // A reader is borrowed from the pool for this call and m_ is not taken, so a search does not
    // wait for a rescan holding the writer.
    ConnectionPool<sqlite3*>::Lease lease(pool_);
    sqlite3* db = lease.get();
    Statement find(db, sql.c_str());
    if (!find) return Fail(db, error);
    find.Text(1, ContainsPattern(key));
    find.Text(2, query.artistKey.empty() ? std::string("%") : ContainsPattern(query.artistKey));
    find.Int(3, static_cast<int64_t>(query.limit));
    int rc;
    while ((rc = sqlite3_step(find.get())) == SQLITE_ROW) {
      IndexedLyrics f;
      f.path = find.Column(0);
      f.artist = Utf8ToUtf16(find.Column(1));
      f.title = Utf8ToUtf16(find.Column(2));
      f.album = Utf8ToUtf16(find.Column(3));
      f.encoding = Utf8ToUtf16(find.Column(4));
      f.size = sqlite3_column_int64(find.get(), 5);
      f.mtime = sqlite3_column_int64(find.get(), 6);
      f.timeLength = static_cast<int32_t>(sqlite3_column_int64(find.get(), 7));
      out.push_back(std::move(f));
    }
    // Fail always returns false, so any end other than SQLITE_DONE yields false with the reader's
    // message; rows already read stay in out.
    return rc == SQLITE_DONE || Fail(db, error);
  }

  // Runs on the writer under m_; a failed prepare or step reads as 0, the same as an empty index.
  size_t Count() override {
    std::lock_guard lock(m_);
    Statement count(db_, "SELECT count(*) FROM lyrics");
    return count && sqlite3_step(count.get()) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(count.get(), 0))
                                                            : 0;
  }

 private:
  bool Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : "SQLite failed";
    sqlite3_free(message);
    return false;
  }
  bool Step(Statement& s) {
    const bool ok = sqlite3_step(s.get()) == SQLITE_DONE;
    sqlite3_reset(s.get());
    sqlite3_clear_bindings(s.get());
    return ok;
  }
  bool Fail(std::string& error) { return Fail(db_, error); }
  static bool Fail(sqlite3* db, std::string& error) {
    error = db ? sqlite3_errmsg(db) : "SQLite could not start";
    return false;
  }

  static constexpr int kReaders = 4;
  std::mutex m_;  // the writing connection: rescans and counts
  sqlite3* db_ = nullptr;
  // Every reader handle that was opened, kept so the destructor can close them; pool_ holds only
  // the ones that opened.
  std::vector<sqlite3*> readers_;
  ConnectionPool<sqlite3*> pool_;
};

}  // namespace

std::unique_ptr<ILyricsIndex> OpenSqliteIndex(const std::string& path, std::string& error) {
  auto index = std::make_unique<SqliteIndex>();
  if (!index->Open(path, error)) return nullptr;
  return index;
}

}  // namespace cz
