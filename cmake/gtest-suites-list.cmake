cmake_minimum_required(VERSION 3.20)
# Run after a test program's build (cmake/gtest-suites.cmake): writes
# CTEST_FILE with one test per suite of TEST_EXECUTABLE's --gtest_list_tests,
# or one per test for the suites in PER_TEST_SUITES.
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# ctest's own bracket quoting, safe for any name.
macro(ktr_add_entry name filter)
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " TIMEOUT ${TEST_TIMEOUT} LABELS [==[${TEST_LABELS}]==]"
    # A suite whose tests all skipped passes none.
    " SKIP_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 0 tests\\.]==])\n")
endmacro()

set(script "")
set(suite "")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A comment follows a parameterized suite or test: "  # GetParam() = ...".
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      set(suite "")
    elseif(NOT suite IN_LIST PER_TEST_SUITES)
      ktr_add_entry("${suite}" "${suite}.*")
    endif()
  elseif(line MATCHES "^  ([^ ]+)$" AND suite AND suite IN_LIST PER_TEST_SUITES)
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_")
      ktr_add_entry("${suite}.${test}" "${suite}.${test}")
    endif()
  endif()
endforeach()

file(WRITE "${CTEST_FILE}" "${script}")
