# tvk_write_if_changed(<path> <content>): writes the file only when its
# contents differ from what is there. A file written at every configure gets
# a new time stamp, and whatever is built from it is built again each time.
function(tvk_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" _old)
    if(_old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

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
# name and its tests. The unit's tests build into one program, <unit>_tests,
# and each folder's still list as "<name>.<Suite>.<Test>" (its suites are read
# from its test files; two folders of a unit never share a suite). DEPS never
# name a folder of the same unit. tools/layers.txt lists the unit (not its
# folders) in its layer.
function(tvk_library)
  cmake_parse_arguments(ARG "" "NAME;UNIT" "SOURCES;DEPS;TESTS;TEST_DEPS;OLD_TEST_NAMES" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "tvk_library needs NAME")
  endif()
  if(ARG_UNIT)
    if(NOT TARGET ${ARG_UNIT})
      tvk_unit(${ARG_UNIT})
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
    tvk_build_settings(${ARG_NAME})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/libs)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
  if(ARG_TESTS AND ARG_UNIT)
    if(ARG_OLD_TEST_NAMES)
      message(FATAL_ERROR "${ARG_NAME}: OLD_TEST_NAMES is for a program of its own, not a unit's")
    endif()
    tvk_unit_tests(UNIT ${ARG_UNIT} NAME ${ARG_NAME} SOURCES ${ARG_TESTS} DEPS ${ARG_NAME} ${ARG_TEST_DEPS})
  elseif(ARG_TESTS)
    tvk_test_program(NAME ${ARG_NAME} SOURCES ${ARG_TESTS} DEPS ${ARG_NAME} ${ARG_TEST_DEPS}
      OLD_TEST_NAMES ${ARG_OLD_TEST_NAMES})
  endif()
endfunction()

# tvk_unit(<unit>): the one static library of a unit. A unit with a file of
# its own in cmake/ is declared there, before any folder adds to it; any
# other is declared by the first of its folders that CMake reads.
function(tvk_unit unit)
  add_library(${unit} STATIC)
  target_include_directories(${unit} PUBLIC ${PROJECT_SOURCE_DIR}/libs)
  tvk_build_settings(${unit})
endfunction()

# The GoogleTest suites a folder's test files define (TEST, TEST_F, TEST_P,
# TYPED_TEST, TYPED_TEST_P), as a test filter: each suite with its
# parameterised and typed forms ("Suite.*", "*/Suite.*", "Suite/*").
function(tvk_test_suite_filter out)
  set(_suites)
  foreach(_source IN LISTS ARGN)
    get_filename_component(_path ${_source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(STRINGS ${_path} _lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+)")
        list(APPEND _suites ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _suites)
  set(_patterns)
  foreach(_suite IN LISTS _suites)
    list(APPEND _patterns "${_suite}.*" "*/${_suite}.*" "${_suite}/*")
  endforeach()
  list(JOIN _patterns ":" _filter)
  set(${out} "${_filter}" PARENT_SCOPE)
endfunction()

# tvk_unit_tests(UNIT <unit> NAME <target> SOURCES ... DEPS ...): a folder's
# tests in its unit's program, <unit>_tests, made by the unit's first folder
# with tests; CTest lists them under the folder's name.
function(tvk_unit_tests)
  cmake_parse_arguments(ARG "" "UNIT;NAME" "SOURCES;DEPS" ${ARGN})
  set(_program ${ARG_UNIT}_tests)
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE _sources)
  if(NOT TARGET ${_program})
    add_executable(${_program} ${_sources})
    target_link_libraries(${_program} PRIVATE tvk_testsupport GTest::gmock GTest::gtest_main tvk_systemheap_startup
      tvk_test_seal)
    tvk_build_settings(${_program} gtest/gtest.h gmock/gmock.h)
    # As every test program: a sanitizer build keeps what it opened mapped.
    if(TVK_SANITIZE)
      target_link_libraries(${_program} PRIVATE tvk_keep_libraries_loaded)
    endif()
  else()
    target_sources(${_program} PRIVATE ${_sources})
  endif()
  target_link_libraries(${_program} PRIVATE ${ARG_DEPS})
  tvk_test_suite_filter(_filter ${ARG_SOURCES})
  get_property(_taken GLOBAL PROPERTY TVK_UNIT_SUITES_${ARG_UNIT})
  string(REPLACE ":" ";" _mine "${_filter}")
  foreach(_pattern IN LISTS _mine)
    if(_pattern IN_LIST _taken)
      message(FATAL_ERROR "${ARG_NAME}: suite pattern ${_pattern} is already another folder's of ${ARG_UNIT}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TVK_UNIT_SUITES_${ARG_UNIT} ${_mine})
  string(REGEX REPLACE "^tvk_" "" _prefix ${ARG_NAME})
  gtest_discover_tests(${_program}
    TEST_PREFIX "${_prefix}."
    TEST_FILTER "${_filter}"
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

# The standard headers most sources include: every library, test and
# benchmark program with a few sources compiles them once, as its
# precompiled header, with its framework header (GoogleTest, Google
# Benchmark) where it has one.
set(TVK_PCH_HEADERS
  <algorithm> <any> <array> <atomic> <bit> <cctype> <cerrno> <chrono> <climits> <cmath>
  <condition_variable> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <functional>
  <iomanip> <iostream> <limits> <list> <map> <memory> <mutex> <numeric> <optional> <set> <span>
  <sstream> <string> <string_view> <thread> <tuple> <type_traits> <unordered_map>
  <unordered_set> <utility> <variant> <vector>)

# tvk_build_settings(<target> [<framework header>...]): the target is built
# as a unity build over a precompiled header (TVK_UNITY_BUILD,
# TVK_PRECOMPILED_HEADERS). Applied by tvk_apply_build_settings once every
# folder has added its sources. A target whose TVK_SEPARATE_UNITS property is
# set keeps each file a translation unit of its own and gets only the header.
function(tvk_build_settings target)
  set_property(GLOBAL APPEND PROPERTY TVK_BUILD_SETTINGS_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY TVK_FRAMEWORK_HEADERS ${ARGN})
endfunction()

# tvk_precompile_project_headers(<target> <header>...): the target's
# precompiled header holds these project headers (paths from the source
# root) too, and is the target's own, made with its flags. For a test program
# most of whose translation units include one large header tree: parsing it
# once, not in every unit, saves more than making the header costs. The
# target need not exist yet (a unit's test program is made by the first of
# its folders with tests). A header listed here must define nothing in an
# anonymous namespace: every unit of the target sees it.
function(tvk_precompile_project_headers target)
  set(_headers)
  foreach(_header IN LISTS ARGN)
    list(APPEND _headers ${PROJECT_SOURCE_DIR}/${_header})
  endforeach()
  set_property(GLOBAL PROPERTY TVK_PROJECT_PCH_HEADERS_${target} ${_headers})
endfunction()

# A target's C++ sources as absolute paths.
function(tvk_target_cpp_sources target out)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_absolute)
  foreach(_source IN LISTS _sources)
    if(_source MATCHES "\\.cpp$")
      get_filename_component(_source ${_source} ABSOLUTE BASE_DIR ${_dir})
      list(APPEND _absolute ${_source})
    endif()
  endforeach()
  set(${out} ${_absolute} PARENT_SCOPE)
endfunction()

# Called once, at the end of the top-level list. Unity groups are chosen so
# that no two files of a group define the same name (cmake/unity_groups.py):
# each file keeps its helpers in its own anonymous namespace, which a unity
# translation unit would merge.
function(tvk_apply_build_settings)
  get_property(_targets GLOBAL PROPERTY TVK_BUILD_SETTINGS_TARGETS)
  set(_request)
  foreach(_target IN LISTS _targets)
    tvk_target_cpp_sources(${_target} _sources)
    list(LENGTH _sources _count)
    # Without unity groups, each source is a translation unit of its own.
    set_property(TARGET ${_target} PROPERTY TVK_UNITS ${_count})
    get_property(_separate TARGET ${_target} PROPERTY TVK_SEPARATE_UNITS)
    if(TVK_UNITY_BUILD AND _count GREATER 1 AND NOT _separate)
      foreach(_source IN LISTS _sources)
        # A source the build makes does not exist before the first build:
        # read, it would move the groups once it does, and the next
        # configure would rewrite them and build them again.
        get_source_file_property(_generated ${_source} TARGET_DIRECTORY ${_target} GENERATED)
        if(_generated)
          string(APPEND _request "${_target}|${_source}|generated\n")
        else()
          string(APPEND _request "${_target}|${_source}\n")
        endif()
      endforeach()
    endif()
  endforeach()
  if(_request)
    # The groups are read from the sources when CMake runs: after a new helper
    # clashes with another file's, running CMake again regroups them.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/cmake/unity_groups.py)
    set(_request_file ${PROJECT_BINARY_DIR}/unity_sources.txt)
    tvk_write_if_changed(${_request_file} "${_request}")
    execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/unity_groups.py
        ${TVK_UNITY_BATCH_SIZE} ${_request_file}
      OUTPUT_VARIABLE _groups RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "cmake/unity_groups.py failed")
    endif()
    string(REPLACE "\n" ";" _groups "${_groups}")
    foreach(_line IN LISTS _groups)
      if(_line MATCHES "^([^|]+)[|]([0-9]+)[|](.*)$")
        set_property(TARGET ${CMAKE_MATCH_1} APPEND PROPERTY TVK_UNITY_GROUP_${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
        math(EXPR _units "${CMAKE_MATCH_2} + 1")
        get_property(_known TARGET ${CMAKE_MATCH_1} PROPERTY TVK_UNITY_UNITS)
        if(NOT _known OR _units GREATER _known)
          set_property(TARGET ${CMAKE_MATCH_1} PROPERTY TVK_UNITY_UNITS ${_units})
        endif()
      endif()
    endforeach()
    foreach(_target IN LISTS _targets)
      tvk_write_unity_files(${_target})
    endforeach()
  endif()
  if(NOT TVK_PRECOMPILED_HEADERS)
    return()
  endif()
  foreach(_target IN LISTS _targets)
    get_property(_units TARGET ${_target} PROPERTY TVK_UNITY_UNITS)
    if(NOT _units)
      get_property(_units TARGET ${_target} PROPERTY TVK_UNITS)
    endif()
    # The header is made once for every target with the same framework
    # headers (tvk_precompiled_header_provider): then loading it pays off
    # from two translation units on.
    get_property(_project GLOBAL PROPERTY TVK_PROJECT_PCH_HEADERS_${_target})
    if(_units GREATER 1 AND _project)
      get_property(_framework TARGET ${_target} PROPERTY TVK_FRAMEWORK_HEADERS)
      set(_headers ${TVK_PCH_HEADERS})
      foreach(_header IN LISTS _framework)
        list(APPEND _headers <${_header}>)
      endforeach()
      target_precompile_headers(${_target} PRIVATE ${_headers} ${_project})
      # A precompiled header of the project's own headers records their
      # absolute paths: served by the compiler cache to a checkout in another
      # folder, its headers would not be the ones that checkout includes, and
      # each would be read a second time ("redefinition of class ..."). The
      # checkout's folder in the flags keeps such headers to their own one.
      target_compile_definitions(${_target} PRIVATE _REENTRANT TVK_PROJECT_PCH_CHECKOUT="${PROJECT_SOURCE_DIR}")
    elseif(_units GREATER 1)
      get_property(_framework TARGET ${_target} PROPERTY TVK_FRAMEWORK_HEADERS)
      tvk_precompiled_header_provider("${_framework}" _provider)
      target_precompile_headers(${_target} REUSE_FROM ${_provider})
      # The one macro the providers are made with that some targets lack
      # (SDL's flags add it to most): the same everywhere keeps each
      # precompiled header valid for every target that loads it.
      target_compile_definitions(${_target} PRIVATE _REENTRANT)
    endif()
  endforeach()
endfunction()

# The unity files of a target's groups (TVK_UNITY_GROUP_<n>, from
# cmake/unity_groups.py), written by us rather than by CMake's UNITY_BUILD:
# CMake's include each source by its absolute path, and that text, different
# in every checkout, is what the compiler cache hashes (CCACHE_BASEDIR makes
# only the command line's paths relative), so a clone in another folder would
# miss every unity compile. Ours include each source by its path relative to
# the unity file's folder (`build/unity/`): the same text in any checkout, and
# what a compile error or __FILE__ then names ("unity/../../libs/...", from
# the build folder) still leads to the source. A group's sources are compiled
# only through its file (HEADER_FILE_ONLY). As CMake's unity build does, a
# source with compile settings of its own, or one marked
# SKIP_UNITY_BUILD_INCLUSION, stays a translation unit of its own; so does a
# source that another target of the same folder compiles too, since the mark
# is the folder's, and a group left with one source.
function(tvk_write_unity_files target)
  get_property(_units TARGET ${target} PROPERTY TVK_UNITY_UNITS)
  if(NOT _units)
    return()
  endif()
  get_target_property(_dir ${target} SOURCE_DIR)
  get_property(_neighbours DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(_elsewhere)
  foreach(_other IN LISTS _neighbours)
    if(NOT _other STREQUAL target)
      tvk_target_cpp_sources(${_other} _other_sources)
      list(APPEND _elsewhere ${_other_sources})
    endif()
  endforeach()
  set(_folder ${PROJECT_BINARY_DIR}/unity)
  set(_files)
  math(EXPR _last "${_units} - 1")
  foreach(_group RANGE ${_last})
    get_property(_sources TARGET ${target} PROPERTY TVK_UNITY_GROUP_${_group})
    set(_joined)
    foreach(_source IN LISTS _sources)
      set(_own FALSE)
      foreach(_property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                        INCLUDE_DIRECTORIES)
        get_source_file_property(_value ${_source} TARGET_DIRECTORY ${target} ${_property})
        if(_value)
          set(_own TRUE)
        endif()
      endforeach()
      if(NOT _own AND NOT _source IN_LIST _elsewhere)
        list(APPEND _joined ${_source})
      endif()
    endforeach()
    list(LENGTH _joined _count)
    if(_count LESS 2)
      continue()
    endif()
    set(_text "// Written by tvk_write_unity_files (cmake/TvkLibrary.cmake).\n")
    foreach(_source IN LISTS _joined)
      file(RELATIVE_PATH _relative ${_folder} ${_source})
      string(APPEND _text "#include \"${_relative}\"\n")
    endforeach()
    set(_file ${_folder}/${target}_${_group}.cxx)
    tvk_write_if_changed(${_file} "${_text}")
    list(APPEND _files ${_file})
    set_source_files_properties(${_joined} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  target_sources(${target} PRIVATE ${_files})
endfunction()

# The target that makes the precompiled header of the standard headers and
# the given framework headers, made on first use. A precompiled header is
# used only where the macros its headers test are defined as when it was
# made; GoogleTest's come with the provider's link to it, and _REENTRANT is
# defined for every target that loads one.
function(tvk_precompiled_header_provider framework out)
  if(framework MATCHES "gtest")
    set(_name tvk_pch_gtest)
  elseif(framework MATCHES "benchmark")
    set(_name tvk_pch_benchmark)
  else()
    set(_name tvk_pch_std)
  endif()
  if(NOT TARGET ${_name})
    set(_source ${PROJECT_BINARY_DIR}/generated/${_name}.cpp)
    tvk_write_if_changed(${_source} "// The object that makes this target's precompiled header.\n")
    add_library(${_name} OBJECT ${_source})
    set(_headers ${TVK_PCH_HEADERS})
    foreach(_header IN LISTS framework)
      list(APPEND _headers <${_header}>)
    endforeach()
    target_precompile_headers(${_name} PRIVATE ${_headers})
    target_compile_definitions(${_name} PRIVATE _REENTRANT)
    if(_name STREQUAL tvk_pch_gtest)
      target_link_libraries(${_name} PRIVATE GTest::gmock GTest::gtest)
    elseif(_name STREQUAL tvk_pch_benchmark)
      target_link_libraries(${_name} PRIVATE benchmark::benchmark)
    endif()
  endif()
  set(${out} ${_name} PARENT_SCOPE)
endfunction()

# tvk_test_program(NAME <target> SOURCES ... DEPS ... [COST <n>] [PROCESSORS <n>] [PREFIX <p>]):
# the test program of a library or program. Used by tvk_library; programs call
# it directly. CTest lists its tests as "<p>.<Suite>.<Test>"; <p> is the
# target without its "tvk_" prefix unless PREFIX names the library whose
# tests a second program of it holds. COST is CTest's: a run with no timings yet starts the costliest
# tests first, so long tests overlap the rest instead of ending the run.
# PROCESSORS is CTest's too: how many of the run's -j slots one test takes, so
# that tests which start whole programs do not crowd each other past their own
# waits.
# Every executable links tvk_systemheap_startup (the heap installer and the
# global allocation operators, as objects); every test program (and every
# benchmark program) links tvk_test_seal, which seals it from the user's
# desktop at its start (a
# home, a temporary and a runtime folder of its own, no session bus: see
# tools/testsupport/test_seal.cpp); in a sanitizer build a test program also
# links tvk_keep_libraries_loaded (tools/testsupport).
#
# PREFIX is the start of its tests' CTest names (default: NAME without its
# "tvk_"): a library's second program (tests that need a process of their
# own) lists its tests under the library's name.
#
# OLD_TEST_NAMES <prefix> <suite>...: suites that moved here from another
# program keep the CTest names they had there ("<prefix>.<suite>.<test>"),
# so filters in pages and scripts still find them.
#
# VARIANTS <v>... with VARIANT_ARG <a>: CTest runs the program once a
# variant, each test named "<p>.<Suite>.<Test>/<v>" and the program given
# the argument "<a><v>" (the window tests' desktops: --desktop=twm). The
# program lists its tests given that argument too (cmake/TvkListVariantTests.cmake,
# when CTest reads the tests, as gtest_discover_tests' PRE_TEST does), so a
# test that its program leaves out under a variant is not listed there.
#
# MAIN <source>: the program's own main, in place of gtest's (the desktop
# programs' tools/testsupport/desktop_test_main.cpp, which leaves out the
# tests declared for other desktops).
function(tvk_test_program)
  cmake_parse_arguments(ARG "" "NAME;COST;PROCESSORS;PREFIX;VARIANT_ARG;MAIN" "SOURCES;DEPS;OLD_TEST_NAMES;VARIANTS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  if(NOT ARG_PROCESSORS)
    set(ARG_PROCESSORS 1)
  endif()
  string(REGEX REPLACE "^tvk_" "" _prefix ${ARG_NAME})
  if(ARG_PREFIX)
    set(_prefix ${ARG_PREFIX})
  endif()
  set(_main GTest::gtest_main)
  if(ARG_MAIN)
    set(_main GTest::gtest)
  endif()
  add_executable(${ARG_NAME}_tests ${ARG_SOURCES} ${ARG_MAIN})
  target_link_libraries(${ARG_NAME}_tests PRIVATE ${ARG_DEPS} tvk_testsupport GTest::gmock ${_main}
    tvk_systemheap_startup tvk_test_seal)
  tvk_build_settings(${ARG_NAME}_tests gtest/gtest.h gmock/gmock.h)
  if(TVK_SANITIZE)
    target_link_libraries(${ARG_NAME}_tests PRIVATE tvk_keep_libraries_loaded)
  endif()
  set(_filter_args)
  if(ARG_OLD_TEST_NAMES)
    list(POP_FRONT ARG_OLD_TEST_NAMES _old_prefix)
    list(TRANSFORM ARG_OLD_TEST_NAMES APPEND ".*")
    list(JOIN ARG_OLD_TEST_NAMES ":" _old_suites)
    set(_filter_args TEST_FILTER "-${_old_suites}")
    gtest_discover_tests(${ARG_NAME}_tests
      TEST_PREFIX "${_old_prefix}."
      TEST_FILTER "${_old_suites}"
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" COST ${ARG_COST} PROCESSORS ${ARG_PROCESSORS})
  endif()
  if(ARG_VARIANTS)
    # One program run once a variant: each test listed once a variant it
    # runs under, its name ending in "/<variant>", the program given
    # VARIANT_ARG<variant> both to list and to run it. Listed when CTest
    # reads the tests and the program is newer than the last list, so a
    # configure never waits on a build.
    set(_filter "")
    if(ARG_OLD_TEST_NAMES)
      set(_filter "-${_old_suites}")
    endif()
    set(_base "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_tests_variants")
    set(_properties ENVIRONMENT "SDL_AUDIODRIVER=dummy" COST ${ARG_COST} PROCESSORS ${ARG_PROCESSORS})
    set(_exe "$<TARGET_FILE:${ARG_NAME}_tests>")
    file(GENERATE OUTPUT "${_base}_include.cmake" CONTENT
"if(EXISTS [==[${_exe}]==])
  if(NOT EXISTS [==[${_base}_tests.cmake]==] OR
     NOT [==[${_base}_tests.cmake]==] IS_NEWER_THAN [==[${_exe}]==] OR
     NOT [==[${_base}_tests.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${PROJECT_SOURCE_DIR}/cmake/TvkListVariantTests.cmake]==])
    tvk_list_variant_tests(
      EXECUTABLE [==[${_exe}]==]
      WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==]
      PREFIX [==[${_prefix}.]==]
      VARIANT_ARG [==[${ARG_VARIANT_ARG}]==]
      VARIANTS [==[${ARG_VARIANTS}]==]
      FILTER [==[${_filter}]==]
      PROPERTIES [==[${_properties}]==]
      CTEST_FILE [==[${_base}_tests.cmake]==]
      TIMEOUT 5)
  endif()
  include([==[${_base}_tests.cmake]==])
else()
  add_test(${ARG_NAME}_tests_NOT_BUILT ${ARG_NAME}_tests_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
    return()
  endif()
  gtest_discover_tests(${ARG_NAME}_tests
    TEST_PREFIX "${_prefix}."
    ${_filter_args}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" COST ${ARG_COST} PROCESSORS ${ARG_PROCESSORS})
endfunction()

# tvk_benchmark(NAME <target> SOURCES ... DEPS ... [LAYER <layer>]): the
# benchmarks of one subject, made into the benchmark program of their layer
# (tvk_benchmark_programs). <target> is an object library, so a folder may
# still add include folders, definitions, links and dependencies to it, and
# its sources stay in unity groups of their own: file-local helpers of two
# subjects never meet in one translation unit. The layer is the highest of
# tools/layers.txt that a DEPS library belongs to (LAYER names it outright);
# benchmarks with no library of a layer rank as programs.
function(tvk_benchmark)
  cmake_parse_arguments(ARG "" "NAME;LAYER" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "tvk_benchmark needs NAME")
  endif()
  add_library(${ARG_NAME} OBJECT ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark tvk_systemheap)
  tvk_build_settings(${ARG_NAME} benchmark/benchmark.h)
  # bench/support: the same-run baseline comparison, the end-of-run hooks
  # and the scene slot every subject uses.
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY TVK_BENCHMARK_SUBJECTS ${ARG_NAME})
  set_property(TARGET ${ARG_NAME} PROPERTY TVK_BENCHMARK_DEPS ${ARG_DEPS})
  set_property(TARGET ${ARG_NAME} PROPERTY TVK_BENCHMARK_LAYER ${ARG_LAYER})
endfunction()

# The build unit -> layer index map of tools/layers.txt, as the variables
# _tvk_layer_names (lowest first), _tvk_layer_units and _tvk_layer_of_<unit>.
macro(_tvk_read_layers)
  file(STRINGS ${PROJECT_SOURCE_DIR}/tools/layers.txt _lines REGEX "^[a-z]+:")
  set(_tvk_layer_names)
  set(_tvk_layer_units)
  set(_index 0)
  foreach(_line IN LISTS _lines)
    string(REGEX MATCH "^([a-z]+):(.*)$" _ "${_line}")
    list(APPEND _tvk_layer_names ${CMAKE_MATCH_1})
    string(REGEX REPLACE "[ \t]+" ";" _units "${CMAKE_MATCH_2}")
    foreach(_unit IN LISTS _units)
      if(_unit)
        list(APPEND _tvk_layer_units ${_unit})
        set(_tvk_layer_of_${_unit} ${_index})
      endif()
    endforeach()
    math(EXPR _index "${_index} + 1")
  endforeach()
endmacro()

# The layer index of a target (after _tvk_read_layers), or -1 for one of no
# layer: an alias ranks as the unit it names, and a folder's second target
# (tvk_systemheap_startup) as the unit built in the same folder. An outside
# library (an imported target) has no layer: its SOURCE_DIR is the folder
# that looked it up, the top one, where a unit of the scene layer is built.
function(_tvk_layer_of_target target out)
  set(_rank -1)
  get_target_property(_aliased ${target} ALIASED_TARGET)
  if(_aliased)
    set(target ${_aliased})
  endif()
  get_target_property(_imported ${target} IMPORTED)
  if(_imported)
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  if(DEFINED _tvk_layer_of_${target})
    set(_rank ${_tvk_layer_of_${target}})
  else()
    get_target_property(_dir ${target} SOURCE_DIR)
    foreach(_unit IN LISTS _tvk_layer_units)
      if(TARGET ${_unit})
        get_target_property(_unit_dir ${_unit} SOURCE_DIR)
        if(_unit_dir STREQUAL _dir)
          set(_rank ${_tvk_layer_of_${_unit}})
          break()
        endif()
      endif()
    endforeach()
  endif()
  set(${out} ${_rank} PARENT_SCOPE)
endfunction()

# Called once, at the end of bench/CMakeLists.txt, when every subject is
# known: one program bench_layer_<layer> a layer, linking the objects of each
# subject of that layer, with the one main (bench/support/bench_main.cpp).
# Lists the programs in bench/programs.txt for tools/bench-all.sh, and each
# subject with its program in bench/subjects.txt.
function(tvk_benchmark_programs)
  _tvk_read_layers()
  list(LENGTH _tvk_layer_names _count)
  math(EXPR _top "${_count} - 1")
  get_property(_subjects GLOBAL PROPERTY TVK_BENCHMARK_SUBJECTS)
  set(_used)
  set(_map)
  foreach(_subject IN LISTS _subjects)
    get_property(_layer TARGET ${_subject} PROPERTY TVK_BENCHMARK_LAYER)
    if(_layer)
      list(FIND _tvk_layer_names ${_layer} _rank)
      if(_rank LESS 0)
        message(FATAL_ERROR "${_subject}: no layer '${_layer}' in tools/layers.txt")
      endif()
    else()
      set(_rank -1)
      get_property(_deps TARGET ${_subject} PROPERTY TVK_BENCHMARK_DEPS)
      foreach(_dep IN LISTS _deps)
        if(NOT TARGET ${_dep})
          continue()
        endif()
        _tvk_layer_of_target(${_dep} _dep_rank)
        if(_dep_rank GREATER _rank)
          set(_rank ${_dep_rank})
        endif()
      endforeach()
      if(_rank LESS 0)
        set(_rank ${_top})
      endif()
    endif()
    list(GET _tvk_layer_names ${_rank} _layer)
    list(APPEND _subjects_of_${_layer} ${_subject})
    list(APPEND _used ${_layer})
  endforeach()
  list(REMOVE_DUPLICATES _used)
  set(_programs)
  foreach(_layer IN LISTS _tvk_layer_names)
    if(NOT _layer IN_LIST _used)
      continue()
    endif()
    set(_program bench_layer_${_layer})
    add_executable(${_program} ${PROJECT_SOURCE_DIR}/bench/support/bench_main.cpp)
    target_include_directories(${_program} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
    # Sealed as a test program is: what a benchmark's client or store
    # writes (at the process's exit too) stays in the program's own folder,
    # removed whole at its end.
    target_link_libraries(${_program} PRIVATE ${_subjects_of_${_layer}} benchmark::benchmark
      tvk_systemheap_startup tvk_test_seal)
    tvk_build_settings(${_program} benchmark/benchmark.h)
    list(APPEND _programs "$<TARGET_FILE:${_program}>")
    foreach(_subject IN LISTS _subjects_of_${_layer})
      list(APPEND _map "${_subject} ${_program}")
    endforeach()
  endforeach()
  # Which program holds a subject's benchmarks, for a person looking for one.
  list(SORT _map)
  list(JOIN _map "\n" _map_lines)
  tvk_write_if_changed(${CMAKE_CURRENT_BINARY_DIR}/subjects.txt "${_map_lines}\n")
  list(JOIN _programs "\n" _lines)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/programs.txt CONTENT "${_lines}\n")
endfunction()
