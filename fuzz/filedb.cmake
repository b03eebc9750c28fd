cadenzo_fuzz(fuzz_filedb_open SOURCES filedb_open_fuzz.cpp DEPS cz_filedb)
