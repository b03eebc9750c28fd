cadenzo_fuzz(fuzz_wav_header SOURCES wav_header_fuzz.cpp DEPS cz_engine)
