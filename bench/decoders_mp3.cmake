cadenzo_bench(bench_mpeg_scan SOURCES mpeg_scan_bench.cpp DEPS cz_engine)
