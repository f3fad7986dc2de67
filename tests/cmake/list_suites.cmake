# Run by ctest before the tests (see corvane_add_suite_tests): lists a test program's suites and
# writes one ctest test per suite.
#   -D EXE=program  -D OUT=file to write  -D AREA=name prefix  -D WORKDIR=folder  -D TIMEOUT=seconds
execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  # The program cannot even list its tests: one failing test says so instead of a silent gap.
  string(REPLACE "\"" "'" errors "${errors}")
  file(WRITE "${OUT}" "add_test(\"${AREA}/NOT_LISTED\" \"${CMAKE_COMMAND}\" -E echo \"${EXE} --gtest_list_tests failed (${rc})\")\n"
                      "set_tests_properties(\"${AREA}/NOT_LISTED\" PROPERTIES WILL_FAIL TRUE)\n")
  return()
endif()
# Brackets would be read as list syntax; suite names hold none.
string(REPLACE "[" "<" listing "${listing}")
string(REPLACE "]" ">" listing "${listing}")
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suite "")
set(count 0)
macro(flush_suite)
  if(suite AND count GREATER 0)
    set(name "${AREA}/${suite}")
    string(APPEND script
      "add_test(\"${name}\" \"${EXE}\" \"--gtest_filter=${suite}.*\")\n"
      "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" TIMEOUT ${TIMEOUT}"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen COST ${count})\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    flush_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(count 0)
  elseif(line MATCHES "^  [^ ]")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
flush_suite()
file(WRITE "${OUT}" "${script}")
