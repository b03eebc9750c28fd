# Against the independent Python test server on loopback (tests/servers), with curl as the peer.
if(TARGET cz_test_server)
  cadenzo_bench(bench_net SOURCES net_bench.cpp DEPS cz_lyricsserver cz_net cz_test_server cz_bench_support)
endif()
