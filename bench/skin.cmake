cadenzo_bench(bench_skin SOURCES skin_bench.cpp DEPS cz_qt cz_skin)
