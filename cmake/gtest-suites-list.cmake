cmake_minimum_required(VERSION 3.20)
# Run after a test program's build (cmake/gtest-suites.cmake): writes
# CTEST_FILE with one test per suite of TEST_EXECUTABLE's --gtest_list_tests,
# or one per test for the suites in PER_TEST_SUITES; with WHOLE, one test
# for all the others together, with WHOLE_SUITES one for those suites
# (WHOLE_PARTS such entries, when more than one).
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

# The seconds the cost file lists per entry ("seconds name" lines).
if(TEST_COSTS AND EXISTS "${TEST_COSTS}")
  file(STRINGS "${TEST_COSTS}" listed REGEX "^[0-9.]+ ")
  foreach(line IN LISTS listed)
    if(line MATCHES "^([0-9.]+) (.+)$")
      set("ktr_cost_${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
macro(ktr_entry_cost name default)
  set(cost "${default}")
  if(DEFINED "ktr_cost_${name}")
    set(cost "${ktr_cost_${name}}")
  endif()
endmacro()

# ctest's own bracket quoting, safe for any name. An entry of several tests
# runs them in an order of its own every run, as the whole-program entry
# does (below).
# With FRAMES_CHECKED, AddressSanitizer's check of a frame used after its
# function returned.
set(frames "")
if(FRAMES_CHECKED)
  set(frames " ENVIRONMENT_MODIFICATION [==[ASAN_OPTIONS=string_append::detect_stack_use_after_return=1]==]")
endif()
macro(ktr_add_entry name filter)
  ktr_entry_cost("${name}" "${TEST_COST}")
  set(order "")
  if(NOT "${name}" STREQUAL "${filter}")
    set(order " --gtest_shuffle")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==]${order})\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " TIMEOUT ${TEST_TIMEOUT} COST ${cost} LABELS [==[${TEST_LABELS}]==]${frames})\n")
endmacro()

# The tests of a grouped suite, written as one entry or as chunks, or kept
# for the whole-program entry.
set(pending "")
set(whole "")
set(wholeTests "")
macro(ktr_flush_suite)
  if(suite AND pending AND (WHOLE OR suite IN_LIST WHOLE_SUITES))
    list(APPEND whole "${suite}.*")
    foreach(test IN LISTS pending)
      list(APPEND wholeTests "${suite}.${test}")
    endforeach()
  elseif(suite AND pending)
    list(LENGTH pending count)
    if(TEST_CHUNK GREATER 0 AND count GREATER TEST_CHUNK)
      set(chunk "")
      set(number 0)
      foreach(test IN LISTS pending)
        list(APPEND chunk "${suite}.${test}")
        list(LENGTH chunk size)
        if(size EQUAL TEST_CHUNK)
          math(EXPR number "${number} + 1")
          list(JOIN chunk ":" filter)
          ktr_add_entry("${suite}/${number}" "${filter}")
          set(chunk "")
        endif()
      endforeach()
      if(chunk)
        math(EXPR number "${number} + 1")
        list(JOIN chunk ":" filter)
        ktr_add_entry("${suite}/${number}" "${filter}")
      endif()
    else()
      ktr_add_entry("${suite}" "${suite}.*")
    endif()
  endif()
  set(pending "")
endmacro()

set(script "")
set(suite "")
set(grouped FALSE)
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A comment follows a parameterized suite or test: "  # GetParam() = ...".
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    if(grouped)
      ktr_flush_suite()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(grouped FALSE)
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      set(suite "")
    elseif(NOT suite IN_LIST PER_TEST_SUITES)
      set(grouped TRUE)
    endif()
  elseif(line MATCHES "^  ([^ ]+)$" AND suite)
    set(test "${CMAKE_MATCH_1}")
    if(test MATCHES "^DISABLED_")
    elseif(grouped)
      list(APPEND pending "${test}")
    else()
      ktr_add_entry("${suite}.${test}" "${suite}.${test}")
    endif()
  endif()
endforeach()
if(grouped)
  ktr_flush_suite()
endif()

# The whole-program entry: its suites in one process, first of all, with
# AddressSanitizer's check of a frame used after its function returned, in
# an order of its own every run (--gtest_shuffle: the seed is taken from the
# clock or from GTEST_RANDOM_SEED and printed, and a failed run prints the
# command that runs its order again). With WHOLE_PARTS n, n such entries
# (`program/1` ...), the tests dealt out in turn as listed, so that each
# holds a share of every suite and the parts run side by side.
macro(ktr_add_whole name filter)
  ktr_entry_cost("${name}" 1000)
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==] --gtest_shuffle)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " TIMEOUT ${WHOLE_TIMEOUT} COST ${cost} LABELS [==[${TEST_LABELS};whole]==]"
    " ENVIRONMENT_MODIFICATION [==[ASAN_OPTIONS=string_append::detect_stack_use_after_return=1]==])\n")
endmacro()
if(whole)
  get_filename_component(program "${TEST_EXECUTABLE}" NAME)
  if(WHOLE_PARTS GREATER 1)
    foreach(part RANGE 1 ${WHOLE_PARTS})
      set("dealt_${part}" "")
    endforeach()
    set(part 0)
    foreach(test IN LISTS wholeTests)
      math(EXPR part "${part} % ${WHOLE_PARTS} + 1")
      list(APPEND "dealt_${part}" "${test}")
    endforeach()
    foreach(part RANGE 1 ${WHOLE_PARTS})
      if(dealt_${part})
        list(JOIN "dealt_${part}" ":" filter)
        ktr_add_whole("${program}/${part}" "${filter}")
      endif()
    endforeach()
  else()
    if(WHOLE)
      # Every suite but those of a process per test, a new one included.
      list(TRANSFORM PER_TEST_SUITES APPEND ".*" OUTPUT_VARIABLE own)
      list(JOIN own ":" filter)
      set(filter "*-${filter}")
    else()
      list(JOIN whole ":" filter)
    endif()
    ktr_add_whole("${program}" "${filter}")
  endif()
endif()

file(WRITE "${CTEST_FILE}" "${script}")
