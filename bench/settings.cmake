cadenzo_bench(bench_settings SOURCES settings_bench.cpp DEPS cz_settings)
