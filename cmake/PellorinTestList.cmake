# Registers the GoogleTest cases of one test program with CTest, each as a
# test of its own. CTest includes this script (through the program's include
# file, see pellorin_add_test) whenever it reads the build folder's tests.
#
# The program lists its cases (--gtest_list_tests) when it was built after
# the last listing, and the list is kept for the runs that follow. The
# listing has the time limit of a test: far more than any machine, however
# busy, takes to start a program, so that only a program that hangs reaches
# it. A program that is not built, cannot list its cases (it crashes or hangs
# at start, say) or lists none gives one test that fails every time and says
# why none of the program's cases ran; the other programs' tests still run.
# Every test registered here carries the time limit as its own TIMEOUT, so
# that a hang fails under its name wherever CTest is run from.

# pellorin_register_listed_tests(NAME PROGRAM WORKING_DIRECTORY LIST_FILE LABEL TIME_LIMIT)
#   LIST_FILE keeps the CTest commands of the program's cases, which carry
#   the label. TIME_LIMIT, in seconds, is the listing's and each test's.
function(pellorin_register_listed_tests)
  cmake_parse_arguments(ARG "" "NAME;PROGRAM;WORKING_DIRECTORY;LIST_FILE;LABEL;TIME_LIMIT" "" ${ARGN})
  if(NOT EXISTS "${ARG_PROGRAM}")
    pellorin_cases_not_run(${ARG_NAME} ${ARG_LABEL} ${ARG_TIME_LIMIT} "${ARG_PROGRAM} is not built")
    return()
  endif()
  # The list is made again after the program, this script or the include
  # file that calls it changed.
  if(NOT EXISTS "${ARG_LIST_FILE}" OR "${ARG_PROGRAM}" IS_NEWER_THAN "${ARG_LIST_FILE}"
     OR "${CMAKE_CURRENT_FUNCTION_LIST_FILE}" IS_NEWER_THAN "${ARG_LIST_FILE}"
     OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${ARG_LIST_FILE}")
    file(REMOVE "${ARG_LIST_FILE}")
    execute_process(COMMAND "${ARG_PROGRAM}" --gtest_list_tests
                    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}" TIMEOUT ${ARG_TIME_LIMIT}
                    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
    string(STRIP "${errors}" errors)
    if(result STREQUAL "Process terminated due to timeout")
      pellorin_cases_not_run(${ARG_NAME} ${ARG_LABEL} ${ARG_TIME_LIMIT}
                             "${ARG_PROGRAM} did not list its cases within ${ARG_TIME_LIMIT} seconds:\n${errors}")
      return()
    elseif(NOT result EQUAL 0)
      pellorin_cases_not_run(${ARG_NAME} ${ARG_LABEL} ${ARG_TIME_LIMIT}
                             "${ARG_PROGRAM} could not list its cases (${result}):\n${errors}")
      return()
    endif()
    pellorin_write_test_list("${listing}" "${ARG_PROGRAM}" "${ARG_WORKING_DIRECTORY}" "${ARG_LIST_FILE}"
                             "${ARG_LABEL}" ${ARG_TIME_LIMIT})
    if(NOT EXISTS "${ARG_LIST_FILE}")
      string(SUBSTRING "${listing}" 0 2000 listing)
      pellorin_cases_not_run(${ARG_NAME} ${ARG_LABEL} ${ARG_TIME_LIMIT}
                             "${ARG_PROGRAM} listed no case:\n${listing}${errors}")
      return()
    endif()
  endif()
  include("${ARG_LIST_FILE}")
endfunction()

# Registers NAME.CasesNotRun, a test that fails every time, for the run of a
# program whose cases could not be registered; it prints the reason.
function(pellorin_cases_not_run name label time_limit reason)
  add_test(${name}.CasesNotRun sh -c "printf '%s\\n' \"$1\"; exit 1" sh
           "None of the cases of ${name} ran: ${reason}")
  set_tests_properties(${name}.CasesNotRun PROPERTIES LABELS ${label} TIMEOUT ${time_limit})
endfunction()

# Quotes a text as one CMake argument, whatever it holds.
function(pellorin_bracket_argument text out)
  set(equals "=")
  while(text MATCHES "]${equals}]")
    string(APPEND equals "=")
  endwhile()
  set(${out} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

# Writes the CTest commands of the cases of a listing (a line "Suite." for
# each suite, then a line "  Case" for each of its cases, parameters named in
# comments after "#") to the list file. The file is written under a name of
# its own and then put in place, so that a CTest that reads it meanwhile
# reads a whole list; a listing of no case writes none.
function(pellorin_write_test_list listing program working_directory list_file label time_limit)
  # A case whose name says "Thread" starts threads: the ThreadSanitizer run
  # takes the tests of the label "threads".
  pellorin_bracket_argument("${label};threads" threads_labels)
  pellorin_bracket_argument("${label}" label)
  pellorin_bracket_argument("${program}" program)
  pellorin_bracket_argument("${working_directory}" working_directory)
  # No name holds a blank, a semicolon or a bracket: with the comments dropped
  # and those characters blanked, each line is one item of the list.
  string(REGEX REPLACE " *#[^\n]*" "" listing "${listing}")
  string(REGEX REPLACE "[][;]" " " listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  string(RANDOM LENGTH 12 own)
  set(new_file "${list_file}.${own}")
  file(WRITE "${new_file}" "")
  set(suite "")
  set(case "")
  set(commands "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
      set(case "${suite}.${CMAKE_MATCH_1}")
      string(REGEX REPLACE "(^|[./])DISABLED_" "\\1" name "${case}")
      pellorin_bracket_argument("${name}" name)
      pellorin_bracket_argument("--gtest_filter=${case}" filter)
      set(labels ${label})
      if(case MATCHES "Thread")
        set(labels "${threads_labels}")
      endif()
      string(APPEND commands "add_test(${name} ${program} ${filter} --gtest_also_run_disabled_tests)\n"
                             "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${working_directory}"
                             " SKIP_REGULAR_EXPRESSION [=[\\[  SKIPPED \\]]=] LABELS ${labels}"
                             " TIMEOUT ${time_limit})\n")
      if(case MATCHES "(^|[./])DISABLED_")
        string(APPEND commands "set_tests_properties(${name} PROPERTIES DISABLED TRUE)\n")
      endif()
      # Written in pieces: a text that only grows is copied whole at each step.
      string(LENGTH "${commands}" length)
      if(length GREATER 50000)
        file(APPEND "${new_file}" "${commands}")
        set(commands "")
      endif()
    endif()
  endforeach()
  file(APPEND "${new_file}" "${commands}")
  if(NOT case STREQUAL "")
    file(RENAME "${new_file}" "${list_file}")
  else()
    file(REMOVE "${new_file}")
  endif()
endfunction()
