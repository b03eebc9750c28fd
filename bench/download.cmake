# The download manager against the independent Python test server on loopback, with curl as the peer.
if(TARGET cz_test_server)
  cadenzo_bench(bench_download SOURCES download_bench.cpp DEPS cz_download cz_test_server cz_bench_support)
endif()
