cadenzo_fuzz(fuzz_ini SOURCES ini_fuzz.cpp DEPS cz_settings)
