# The playlist readers alone, without the engine they feed.
cadenzo_fuzz(fuzz_playlist SOURCES playlist_fuzz.cpp ${CMAKE_SOURCE_DIR}/src/playlist/playlist_formats.cpp
             DEPS cz_xml cz_settings cz_runtime)
