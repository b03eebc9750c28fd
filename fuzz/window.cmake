cadenzo_fuzz(fuzz_region_file SOURCES region_file_fuzz.cpp DEPS cz_skin)
cadenzo_fuzz(fuzz_cursor_file SOURCES cursor_file_fuzz.cpp DEPS cz_window)
