cadenzo_fuzz(fuzz_lrc_bytes SOURCES lrc_bytes_fuzz.cpp DEPS cz_lyrics)
cadenzo_fuzz(fuzz_lrc_utf16 SOURCES lrc_utf16_fuzz.cpp DEPS cz_lyrics)
cadenzo_fuzz(fuzz_srt SOURCES srt_fuzz.cpp DEPS cz_lyrics)
cadenzo_fuzz(fuzz_lyrics_tag_patch SOURCES lyrics_tag_patch_fuzz.cpp DEPS cz_lyrics)
