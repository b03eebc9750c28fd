cadenzo_fuzz(fuzz_mpeg_scan SOURCES mpeg_scan_fuzz.cpp DEPS cz_engine)
