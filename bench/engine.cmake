cadenzo_bench(bench_engine SOURCES engine_bench.cpp DEPS cz_engine cz_bench_support)
