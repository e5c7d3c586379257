# One ctest entry per GoogleTest suite: a sanitized process costs tenths of
# a second of processor around its tests, so the tests of a suite share one.
#
#   ktr_discover_suites(TARGET [TIMEOUT seconds] [CHUNK tests] [COST n]
#                       [LABELS label...] [PER_TEST suite...]
#                       [WHOLE | WHOLE_SUITES suite...] [WHOLE_PARTS n]
#                       [FRAMES_CHECKED])
#
# After each build the program's --gtest_list_tests is read (as CMake's
# gtest_discover_tests does) and every suite becomes a test named after it,
# run as `TARGET --gtest_filter=Suite.*`; a parameterized suite keeps its
# prefix (`Cases/TouchCalibrationCommand`). The suites named after PER_TEST
# keep one entry per test (`Suite.Test`). With CHUNK, a suite of more tests
# is cut into entries of at most that many (`Suite/2`), so that a long suite
# does not hold one job for minutes. COST orders the entries at ctest's
# start (the costlier first): an entry listed in KTR_TEST_COSTS (a file of
# "seconds name" lines) takes its seconds, the others COST; once ctest has
# run them it orders them by its own record. A new suite needs no edit here.
#
# An entry of several tests runs them shuffled (--gtest_shuffle), a new
# order every run; its output gives the seed, and a failed run the command
# that runs its order again (support/test-main.cpp). With FRAMES_CHECKED
# every entry runs with AddressSanitizer's detect_stack_use_after_return,
# so that a pointer a test leaves to a window of its frame fails the tests
# after it.
#
# WHOLE runs the program whole instead, every suite but the PER_TEST ones in
# one process, as entry TARGET; WHOLE_SUITES runs only the suites named so,
# and the others as above. That entry finds what a test leaves behind for
# the next (support/process-reset.h): it runs with AddressSanitizer's
# detect_stack_use_after_return, early (its COST the cost file's, else
# high) and with a time-out of its own (WHOLE_TIMEOUT, default 1200 s).
# WHOLE_PARTS n cuts it into n such entries, TARGET/1 ... TARGET/n, the
# tests dealt out in turn, so that each holds a share of every suite and
# the longest entry is an nth of the whole.
set(KTR_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/gtest-suites-list.cmake)

# The seconds KTR_TEST_COSTS lists for the test, else the default.
function(ktr_test_cost name default out)
  set(cost "${default}")
  if(KTR_TEST_COSTS AND EXISTS "${KTR_TEST_COSTS}")
    file(STRINGS "${KTR_TEST_COSTS}" listed REGEX "^[0-9.]+ ")
    foreach(line IN LISTS listed)
      if(line MATCHES "^([0-9.]+) (.+)$" AND CMAKE_MATCH_2 STREQUAL name)
        set(cost "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(${out} "${cost}" PARENT_SCOPE)
endfunction()

function(ktr_discover_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WHOLE;FRAMES_CHECKED" "TIMEOUT;CHUNK;COST;WHOLE_TIMEOUT;WHOLE_PARTS" "LABELS;PER_TEST;WHOLE_SUITES")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  if(NOT arg_CHUNK)
    set(arg_CHUNK 0)
  endif()
  if(NOT arg_COST)
    set(arg_COST 0)
  endif()
  if(NOT arg_WHOLE_PARTS)
    set(arg_WHOLE_PARTS 1)
  endif()
  if(NOT arg_WHOLE_TIMEOUT)
    set(arg_WHOLE_TIMEOUT 1200)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS "${base}_tests.cmake"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_TIMEOUT=${arg_TIMEOUT}"
            -D "TEST_LABELS=${arg_LABELS}"
            -D "TEST_CHUNK=${arg_CHUNK}"
            -D "TEST_COST=${arg_COST}"
            -D "PER_TEST_SUITES=${arg_PER_TEST}"
            -D "TEST_COSTS=${KTR_TEST_COSTS}"
            -D "WHOLE=${arg_WHOLE}"
            -D "WHOLE_SUITES=${arg_WHOLE_SUITES}"
            -D "WHOLE_TIMEOUT=${arg_WHOLE_TIMEOUT}"
            -D "WHOLE_PARTS=${arg_WHOLE_PARTS}"
            -D "FRAMES_CHECKED=${arg_FRAMES_CHECKED}"
            -D "CTEST_FILE=${base}_tests.cmake"
            -P "${KTR_GTEST_SUITES_SCRIPT}"
    VERBATIM)
  file(WRITE "${base}_include.cmake"
    "if(EXISTS \"${base}_tests.cmake\")\n"
    "  include(\"${base}_tests.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
