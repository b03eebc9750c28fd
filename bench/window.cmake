cadenzo_bench(bench_window SOURCES window_bench.cpp DEPS cz_qt cz_skin)
