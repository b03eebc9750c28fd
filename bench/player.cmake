cadenzo_bench(bench_player SOURCES player_bench.cpp DEPS cz_player cz_playlist cz_bench_support)
