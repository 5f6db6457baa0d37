# Run by CTest when it reads the tests of a program run once a variant
# (tvk_test_program VARIANTS): the program lists its tests once a variant,
# given the variant's argument as it is when it runs them, so a test that
# does not run under a variant is not listed there. CMake's own discovery
# lists without the program's extra arguments and would list every test
# under every variant. Writes CTEST_FILE, the add_test lines CTest then reads.
function(tvk_list_variant_tests)
  cmake_parse_arguments(ARG "" "EXECUTABLE;WORKING_DIR;PREFIX;VARIANT_ARG;FILTER;CTEST_FILE;TIMEOUT"
    "VARIANTS;PROPERTIES" ${ARGN})
  set(_script "")
  set(_filter)
  if(ARG_FILTER)
    set(_filter "--gtest_filter=${ARG_FILTER}")
  endif()
  set(_properties "")
  foreach(_p IN LISTS ARG_PROPERTIES)
    string(APPEND _properties " [==[${_p}]==]")
  endforeach()
  foreach(_variant IN LISTS ARG_VARIANTS)
    set(_arg "${ARG_VARIANT_ARG}${_variant}")
    execute_process(
      COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests ${_filter} "${_arg}"
      WORKING_DIRECTORY "${ARG_WORKING_DIR}"
      TIMEOUT ${ARG_TIMEOUT}
      OUTPUT_VARIABLE _output
      ERROR_VARIABLE _errors
      RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "${ARG_EXECUTABLE} ${_arg} could not list its tests (${_result}):\n${_output}${_errors}")
    endif()
    # "Suite.\n  Test\n": a suite line, then its tests indented; a
    # parameterised one's lines end in a comment that names the parameter.
    string(REPLACE ";" "\\;" _output "${_output}")
    string(REPLACE "\n" ";" _lines "${_output}")
    set(_suite "")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE " +#.*$" "" _line "${_line}")
      if(_line STREQUAL "")
        continue()
      elseif(_line MATCHES "^  ")
        string(STRIP "${_line}" _test)
        set(_name "${ARG_PREFIX}${_suite}.${_test}/${_variant}")
        string(APPEND _script
          "add_test([==[${_name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.${_test}]==]"
          " --gtest_also_run_disabled_tests [==[${_arg}]==])\n"
          "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIR}]==]"
          " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]${_properties})\n")
        if(_suite MATCHES "^DISABLED_" OR _test MATCHES "^DISABLED_")
          string(APPEND _script "set_tests_properties([==[${_name}]==] PROPERTIES DISABLED TRUE)\n")
        endif()
      elseif(_line MATCHES "^([^ ].*)\\.$")
        set(_suite "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  file(WRITE "${ARG_CTEST_FILE}" "${_script}")
endfunction()
