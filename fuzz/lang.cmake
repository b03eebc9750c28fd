cadenzo_fuzz(fuzz_language_file SOURCES language_file_fuzz.cpp DEPS cz_lang)
