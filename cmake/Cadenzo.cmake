# Small helpers so that each folder's CMakeLists.txt only names its files and what it uses.

# cadenzo_headers(TARGET PUBLIC|PRIVATE): TARGET reaches its own headers as "FOLDER/file.h", FOLDER
# being its folder below src/, through an include folder of its own in the build tree (links to the
# headers). There is no include path common to all: a target sees its own headers and those of the
# libraries it links, no others. Subfolders that build a library of their own are left to it.
function(cadenzo_headers target scope)
  set(here ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${here})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${here} ${here}/*.h)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${here} ${here}/*/CMakeLists.txt)
  foreach(list ${lists})
    get_filename_component(sub ${list} DIRECTORY)
    list(FILTER headers EXCLUDE REGEX "^${sub}/")
  endforeach()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Links to headers that are gone go; the others are made again in place.
  file(GLOB_RECURSE links LIST_DIRECTORIES false RELATIVE ${root}/${folder} ${root}/*)
  foreach(link ${links})
    if(NOT link IN_LIST headers)
      file(REMOVE ${root}/${folder}/${link})
    endif()
  endforeach()
  foreach(header ${headers})
    get_filename_component(dir ${root}/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${here}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# cadenzo_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...]): DEPS are what the library's headers
# include; PRIVATE_DEPS what only its sources use.
function(cadenzo_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  cadenzo_headers(${name} PUBLIC)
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
