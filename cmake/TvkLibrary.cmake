# tvk_library(NAME <target> [UNIT <unit>] [SOURCES ...] [DEPS ...] [TESTS ...] [TEST_DEPS ...])
#
# One static library per folder. Headers are reached from the libs/ root
# ("logger/logger.h", "hal/system/callstack/callstack.h"). A library without
# sources is header-only. TESTS become one GoogleTest program,
# <target>_tests, whose tests CTest lists as "<name>.<Suite>.<Test>", where
# <name> is the target without its "tvk_" prefix, so `ctest -R <name>` runs one
# library.
#
# Folders that are one unit (they call each other and cannot be layered
# apart) name the same UNIT: their sources and DEPS go into the one static
# library <unit>, and <target> is an alias of it, so each folder keeps its
# name, its tests and its test program. DEPS never name a folder of the same
# unit. tools/layers.txt places the unit's folders in one layer.
function(tvk_library)
  cmake_parse_arguments(ARG "" "NAME;UNIT" "SOURCES;DEPS;TESTS;TEST_DEPS" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "tvk_library needs NAME")
  endif()
  if(ARG_UNIT)
    if(NOT TARGET ${ARG_UNIT})
      add_library(${ARG_UNIT} STATIC)
      target_include_directories(${ARG_UNIT} PUBLIC ${PROJECT_SOURCE_DIR}/libs)
    endif()
    if(ARG_SOURCES)
      list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
      target_sources(${ARG_UNIT} PRIVATE ${ARG_SOURCES})
    endif()
    target_link_libraries(${ARG_UNIT} PUBLIC ${ARG_DEPS})
    add_library(${ARG_NAME} ALIAS ${ARG_UNIT})
  elseif(ARG_SOURCES)
    add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/libs)
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/libs)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
  if(ARG_TESTS)
    tvk_test_program(NAME ${ARG_NAME} SOURCES ${ARG_TESTS} DEPS ${ARG_NAME} ${ARG_TEST_DEPS})
  endif()
endfunction()

# tvk_test_program(NAME <target> SOURCES ... DEPS ...): the test program of a
# library or program. Used by tvk_library; programs call it directly.
# Every executable links tvk_systemheap_startup (the heap installer and the
# global allocation operators, as objects).
function(tvk_test_program)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  string(REGEX REPLACE "^tvk_" "" _prefix ${ARG_NAME})
  add_executable(${ARG_NAME}_tests ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME}_tests PRIVATE ${ARG_DEPS} tvk_testsupport GTest::gmock GTest::gtest_main
    tvk_systemheap_startup)
  gtest_discover_tests(${ARG_NAME}_tests
    TEST_PREFIX "${_prefix}."
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

# tvk_benchmark(NAME <target> SOURCES ... DEPS ...): a Google Benchmark program.
function(tvk_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main
    tvk_systemheap_startup)
  # bench/support: the same-run baseline comparison every program uses.
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  # Listed for tools/bench-all.sh (bench/CMakeLists.txt writes the list).
  set_property(GLOBAL APPEND PROPERTY TVK_BENCHMARK_PROGRAMS "$<TARGET_FILE:${ARG_NAME}>")
endfunction()
