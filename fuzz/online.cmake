cadenzo_fuzz(fuzz_search_cache SOURCES search_cache_fuzz.cpp DEPS cz_online)
