pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
cadenzo_bench(bench_xml SOURCES xml_bench.cpp DEPS cz_xml cz_bench_support PkgConfig::LIBXML2)
