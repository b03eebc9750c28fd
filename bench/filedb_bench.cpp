// The string pool against SQLite (a table with a NOCASE unique index, WAL) and LMDB (keys folded
// before they are stored): 100,000 texts interned, then 1,000,000 look-ups of them in other cases.
// Each engine interns the same way: look the text up, add it when missing, all in one transaction
// where there is one.
#include <benchmark/benchmark.h>
#include <lmdb.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "bench_main.h"
#include "filedb/str_db.h"
#include "base/text.h"

namespace {

// One hundred thousand texts are interned; a million look-ups are made against them.
constexpr int kTexts = 100000;
constexpr int kLookups = 1000000;

// Each text is two of the ten words, then its index, then " (Live)" when the index is a multiple
// of 7; for example, index 14 gives "Love Rain 14 (Live)" for some pair of words. The index makes
// every text distinct, so interning adds all 100,000.
const std::vector<std::u16string>& Texts() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> out;
    std::mt19937 rng(1);
    const char* words[] = {"Love", "Night", "Rain", "Heart", "Blue", "Dream", "Fire", "Song", "Moon", "Road"};
    for (int i = 0; i < kTexts; ++i)
      out.push_back(cz::U16(std::string(words[rng() % 10]) + " " + words[rng() % 10] + " " + std::to_string(i) +
                            (i % 7 == 0 ? " (Live)" : "")));
    return out;
  }();
  return texts;
}

// The look-ups: texts of the pool in upper case, in a random order.
const std::vector<std::u16string>& Lookups() {
  // Seed 2 fixes the order across runs, and a text may be drawn more than once. Every character is
  // ASCII, so subtracting 32 from a–z upper-cases the whole text.
  static const std::vector<std::u16string> lookups = [] {
    std::vector<std::u16string> out;
    std::mt19937 rng(2);
    for (int i = 0; i < kLookups; ++i) {
      std::u16string t = Texts()[rng() % kTexts];
      for (auto& c : t) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
      out.push_back(std::move(t));
    }
    return out;
  }();
  return lookups;
}

// The directory is computed once. Removing the file and its "-wal", "-shm" and "-lock" companions
// makes each store start empty.
std::string Fresh(const std::string& name) {
  static const std::string dir = cz::bench::UseTemporaryHome();
  const std::string path = dir + "/" + name;
  for (const char* suffix : {"", "-wal", "-shm", "-lock"}) std::filesystem::remove(path + suffix);
  return path;
}

// --- the string pool

void FillPool(cz::CStrICmpDB& pool, const std::string& path) {
  // FillPool aborts on the first text the pool refuses to intern, so a timing is never reported
  // for a partly filled pool.
  pool.Open(cz::U16(path));
  for (const auto& t : Texts())
    if (!pool.Intern(t)) std::abort();
}

// Each iteration times the opening and filling of a new pool in a freshly cleared file.
void BM_PoolIntern(benchmark::State& state) {
  for (auto _ : state) {
    cz::CStrICmpDB pool;
    FillPool(pool, Fresh("pool.db"));
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_PoolIntern)->Iterations(3)->Unit(benchmark::kMillisecond);

// Filling happens before the loop, so only the look-ups are timed; each upper-case look-up must
// find its text, or the run aborts.
void BM_PoolLookup(benchmark::State& state) {
  cz::CStrICmpDB pool;
  FillPool(pool, Fresh("pool.db"));
  for (auto _ : state)
    for (const auto& t : Lookups())
      if (!pool.Find(std::u16string_view(t))) std::abort();
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_PoolLookup)->Iterations(3)->Unit(benchmark::kMillisecond);

// --- SQLite

struct Sqlite {
  sqlite3* db = nullptr;
  sqlite3_stmt* find = nullptr;
  sqlite3_stmt* add = nullptr;
  explicit Sqlite(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS s(id INTEGER PRIMARY KEY, t TEXT NOT NULL)",
                 nullptr, nullptr, nullptr);
    // Because the unique index is NOCASE, the insert refuses a second text that differs only in
    // case, and Find can search through the index.
    sqlite3_exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS s_t ON s(t COLLATE NOCASE)", nullptr, nullptr, nullptr);
    // The query names the same NOCASE collation as the index, which lets SQLite answer it through
    // s_t.
    sqlite3_prepare_v2(db, "SELECT id FROM s WHERE t = ?1 COLLATE NOCASE", -1, &find, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO s(t) VALUES(?1)", -1, &add, nullptr);
  }
  ~Sqlite() {
    sqlite3_finalize(find);
    sqlite3_finalize(add);
    sqlite3_close(db);
  }
  int64_t Find(const std::u16string& t) {
    sqlite3_reset(find);
    // SQLITE_STATIC means the bound text is not copied, so t must stay alive until the step; the
    // length is given in bytes, two per UTF-16 unit.
    sqlite3_bind_text16(find, 1, t.data(), static_cast<int>(t.size() * 2), SQLITE_STATIC);
    // Find returns 0 when there is no row; rowids here start at 1, so 0 means "missing".
    return sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int64(find, 0) : 0;
  }
  int64_t Intern(const std::u16string& t) {
    if (const int64_t id = Find(t)) return id;
    sqlite3_reset(add);
    sqlite3_bind_text16(add, 1, t.data(), static_cast<int>(t.size() * 2), SQLITE_STATIC);
    if (sqlite3_step(add) != SQLITE_DONE) std::abort();
    return sqlite3_last_insert_rowid(db);
  }
  void Fill() {
    // All 100,000 interns run in one transaction, so there is one commit rather than one per
    // insert.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& t : Texts()) Intern(t);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
};

void BM_SqliteIntern(benchmark::State& state) {
  for (auto _ : state) {
    Sqlite db(Fresh("strings.sqlite"));
    db.Fill();
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_SqliteIntern)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SqliteLookup(benchmark::State& state) {
  Sqlite db(Fresh("strings.sqlite"));
  db.Fill();
  for (auto _ : state) {
    // The look-ups are wrapped in one transaction, as the inserts are.
    sqlite3_exec(db.db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& t : Lookups())
      if (!db.Find(t)) std::abort();
    sqlite3_exec(db.db, "COMMIT", nullptr, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_SqliteLookup)->Iterations(3)->Unit(benchmark::kMillisecond);

// --- LMDB: it has no case-insensitive order, so keys are folded first.

struct Lmdb {
  MDB_env* env = nullptr;
  // dbi is set only by Fill, so BM_LmdbLookup calls Fill before it reads.
  MDB_dbi dbi = 0;
  explicit Lmdb(const std::string& path) {
    mdb_env_create(&env);
    // The map size caps the database at 1 GiB.
    mdb_env_set_mapsize(env, size_t{1} << 30);
    if (mdb_env_open(env, path.c_str(), MDB_NOSUBDIR, 0644) != 0) std::abort();
  }
  ~Lmdb() { mdb_env_close(env); }
  // The key points into the folded string's own buffer, so that string must outlive the MDB_val;
  // its size is two bytes per unit.
  static MDB_val Key(const std::u16string& folded) { return {folded.size() * 2, const_cast<char16_t*>(folded.data())}; }
  void Fill() {
    MDB_txn* txn;
    mdb_txn_begin(env, nullptr, 0, &txn);
    // The main, unnamed database is opened inside the write transaction, and the handle stays in
    // dbi for the look-ups.
    mdb_dbi_open(txn, nullptr, 0, &dbi);
    uint64_t next = 1;
    for (const auto& t : Texts()) {
      const std::u16string folded = cz::FoldCase(t);
      MDB_val key = Key(folded), value;
      // Only a key that is not yet stored gets a value: the next id, starting at 1, mirroring the
      // SQLite rowid.
      if (mdb_get(txn, dbi, &key, &value) == MDB_NOTFOUND) {
        value = {sizeof next, &next};
        if (mdb_put(txn, dbi, &key, &value, 0) != 0) std::abort();
        ++next;
      }
    }
    mdb_txn_commit(txn);
  }
};

void BM_LmdbIntern(benchmark::State& state) {
  for (auto _ : state) {
    Lmdb db(Fresh("strings.lmdb"));
    db.Fill();
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_LmdbIntern)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LmdbLookup(benchmark::State& state) {
  Lmdb db(Fresh("strings.lmdb"));
  db.Fill();
  for (auto _ : state) {
    MDB_txn* txn;
    mdb_txn_begin(db.env, nullptr, MDB_RDONLY, &txn);
    std::u16string folded;
    for (const auto& t : Lookups()) {
      folded = cz::FoldCase(t);
      MDB_val key = Lmdb::Key(folded), value;
      if (mdb_get(txn, db.dbi, &key, &value) != 0) std::abort();
    }
    // The read-only transaction is only ended, since nothing was written.
    mdb_txn_abort(txn);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_LmdbLookup)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Both lists are built before any benchmark runs, so generating them is never counted in the
  // first timing.
  Texts();
  Lookups();
  // The "/iterations:3" suffix is part of the benchmark names because each benchmark fixes its
  // iteration count.
  return cz::bench::RunWithRatios(argc, argv,
                                  {{"100,000 texts interned: string pool vs SQLite", "BM_PoolIntern/iterations:3",
                                    "BM_SqliteIntern/iterations:3", "at most 1 (within SQLite's time)"},
                                   {"1,000,000 look-ups: string pool vs SQLite", "BM_PoolLookup/iterations:3",
                                    "BM_SqliteLookup/iterations:3", "at most 0.5 (twice SQLite's throughput)"},
                                   {"100,000 texts interned: string pool vs LMDB", "BM_PoolIntern/iterations:3",
                                    "BM_LmdbIntern/iterations:3", "shown for comparison"},
                                   {"1,000,000 look-ups: string pool vs LMDB", "BM_PoolLookup/iterations:3",
                                    "BM_LmdbLookup/iterations:3", "shown for comparison"}});
}
