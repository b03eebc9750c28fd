cadenzo_bench(bench_tags SOURCES tags_bench.cpp DEPS cz_lyrics_search cz_lyrics_tags)
