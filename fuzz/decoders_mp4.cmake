cadenzo_fuzz(fuzz_mp4_boxes SOURCES mp4_boxes_fuzz.cpp DEPS cz_engine)
cadenzo_fuzz(fuzz_adts_scan SOURCES adts_scan_fuzz.cpp DEPS cz_engine)
