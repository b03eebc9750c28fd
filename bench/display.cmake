cadenzo_bench(bench_display SOURCES display_bench.cpp DEPS cz_display cz_settings)
