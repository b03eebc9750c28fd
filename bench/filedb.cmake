# SQLite and LMDB are the string pool's peers, linked by this benchmark only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LMDB REQUIRED IMPORTED_TARGET lmdb)
cadenzo_bench(bench_filedb SOURCES filedb_bench.cpp DEPS cz_filedb PkgConfig::SQLITE3 PkgConfig::LMDB)
