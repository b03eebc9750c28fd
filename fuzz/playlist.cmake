# The playlist readers alone, without the engine they feed: only the playlist library's headers.
cadenzo_fuzz(fuzz_playlist SOURCES playlist_fuzz.cpp ${CMAKE_SOURCE_DIR}/src/playlist/playlist_formats.cpp
             DEPS cz_xml cz_settings cz_platform)
target_include_directories(fuzz_playlist PRIVATE ${CMAKE_BINARY_DIR}/include/cz_playlist)
