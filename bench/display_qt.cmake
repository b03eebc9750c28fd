cadenzo_bench(bench_display_qt SOURCES display_qt_bench.cpp DEPS cz_qt cz_display cz_settings)
