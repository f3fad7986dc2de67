# corvane_add_suite_tests(TARGET AREA TIMEOUT): one ctest test per test suite of a program, listed
# when ctest starts (after the program is built), all the suite's tests in one process.
#
# One process per test cost every test the start of a sanitized program (about half a CPU second
# spent faulting in and relocating the libraries' data) on top of its own work: on two cores that
# start alone was a third of the run. A suite shares its fixture and runs in order, so a test that
# leaves something behind shows up in the next test of its suite, where it is easy to find.
set(CORVANE_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/list_suites.cmake)

function(corvane_add_suite_tests target area timeout)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(NOT EXISTS \"${list_file}\" OR \"$<TARGET_FILE:${target}>\" IS_NEWER_THAN \"${list_file}\")
  execute_process(COMMAND \"${CMAKE_COMMAND}\" -D \"EXE=$<TARGET_FILE:${target}>\" -D \"OUT=${list_file}\"
    -D \"AREA=${area}\" -D \"WORKDIR=${CMAKE_CURRENT_BINARY_DIR}\" -D \"TIMEOUT=${timeout}\"
    -P \"${CORVANE_LIST_SUITES_SCRIPT}\")
endif()
include(\"${list_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
