# Small helpers so that each folder's CMakeLists.txt only names its files and what it uses.

# cadenzo_library(NAME SOURCES ... [DEPS ...])
function(cadenzo_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# cadenzo_test(NAME SOURCES ... [DEPS ...] [LABELS ...]): one GoogleTest binary, its cases run by ctest.
function(cadenzo_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} cz_test_support)
  add_dependencies(${name} cadenzo-cli)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${A_LABELS}")
endfunction()

# cadenzo_bench(NAME SOURCES ... [DEPS ...]): a Google Benchmark binary whose main calls
# cz::bench::RunWithRatios.
function(cadenzo_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} cz_bench_support)
endfunction()

# cadenzo_fuzz(NAME SOURCE [DEPS ...]): a libFuzzer target; its seeds live in fuzz/corpus/NAME.
function(cadenzo_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
