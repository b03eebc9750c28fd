cadenzo_bench(bench_lyrics SOURCES lyrics_bench.cpp DEPS cz_lyrics cz_bench_support)
