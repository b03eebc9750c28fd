if(TARGET cz_lyricsd)
  cadenzo_fuzz(fuzz_lyricsd_request SOURCES lyricsd_request_fuzz.cpp DEPS cz_lyricsd)
endif()
