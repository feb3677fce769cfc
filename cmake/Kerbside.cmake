# Helpers that give every platform package and game subsystem the same shape:
# one static library per folder, sources found in the folder, warnings on.

set(KERBSIDE_WARNINGS -Wall -Wextra)

# kerbside_library(<target> [DEPS <targets>...])
# In a folder's CMakeLists.txt: builds every .cpp of that folder into a static library.
# Headers are included as "<folder>/<Header>.h" relative to src/. A subfolder with a
# CMakeLists.txt of its own is a library of its own and left out.
function(kerbside_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file ${own_lists})
    get_filename_component(sub ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${sub}/")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${KERBSIDE_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# kerbside_test(<target> [DEPS <targets>...])
# In a tests/ folder's CMakeLists.txt: builds every .cpp of that folder into one GoogleTest
# program and registers its tests with CTest.
function(kerbside_test target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${KERBSIDE_WARNINGS})
  target_link_libraries(${target} PRIVATE kerbside_test_support ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KERBSIDE_DATA=${PROJECT_SOURCE_DIR}/data")
endfunction()

# kerbside_bench(<target> [DEPS <targets>...])
# In a bench/ folder's CMakeLists.txt: one Google Benchmark program from the folder's sources.
function(kerbside_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${KERBSIDE_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
