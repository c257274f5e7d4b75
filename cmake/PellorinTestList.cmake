# Registers the GoogleTest cases of one test program with CTest, each as a
# test of its own. CTest includes this script (through the program's include
# file, see pellorin_add_test) whenever it reads the build folder's tests.
#
# The program lists its cases (--gtest_list_tests) when it was built after
# the last listing, and the list is kept for the runs that follow. The
# listing waits for the program however long it takes: on a machine busy on
# every core it may take many seconds, and no run may fail for that. A
# program that cannot list its cases (it crashes at start, say) gives one
# failing test that shows why, and the other programs' tests still run.

# pellorin_register_listed_tests(NAME PROGRAM WORKING_DIRECTORY LIST_FILE LABEL)
#   LIST_FILE keeps the CTest commands of the program's cases, which carry
#   the label.
function(pellorin_register_listed_tests)
  cmake_parse_arguments(ARG "" "NAME;PROGRAM;WORKING_DIRECTORY;LIST_FILE;LABEL" "" ${ARGN})
  if(NOT EXISTS "${ARG_PROGRAM}")
    add_test(${ARG_NAME}_NOT_BUILT ${ARG_NAME}_NOT_BUILT)
    set_tests_properties(${ARG_NAME}_NOT_BUILT PROPERTIES LABELS ${ARG_LABEL})
    return()
  endif()
  # The list is made again after the program, this script or the include
  # file that calls it changed.
  if(NOT EXISTS "${ARG_LIST_FILE}" OR "${ARG_PROGRAM}" IS_NEWER_THAN "${ARG_LIST_FILE}"
     OR "${CMAKE_CURRENT_FUNCTION_LIST_FILE}" IS_NEWER_THAN "${ARG_LIST_FILE}"
     OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${ARG_LIST_FILE}")
    execute_process(COMMAND "${ARG_PROGRAM}" --gtest_list_tests
                    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
                    OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      file(REMOVE "${ARG_LIST_FILE}")
      add_test(${ARG_NAME}.ListsItsTests "${ARG_PROGRAM}" --gtest_list_tests)
      set_tests_properties(${ARG_NAME}.ListsItsTests PROPERTIES WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
                           LABELS ${ARG_LABEL})
      return()
    endif()
    pellorin_write_test_list("${listing}" "${ARG_PROGRAM}" "${ARG_WORKING_DIRECTORY}" "${ARG_LIST_FILE}"
                             "${ARG_LABEL}")
  endif()
  include("${ARG_LIST_FILE}")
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
# reads a whole list.
function(pellorin_write_test_list listing program working_directory list_file label)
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
  set(commands "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
      set(case "${suite}.${CMAKE_MATCH_1}")
      string(REGEX REPLACE "(^|[./])DISABLED_" "\\1" name "${case}")
      pellorin_bracket_argument("${name}" name)
      pellorin_bracket_argument("--gtest_filter=${case}" filter)
      string(APPEND commands "add_test(${name} ${program} ${filter} --gtest_also_run_disabled_tests)\n"
                             "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${working_directory}"
                             " SKIP_REGULAR_EXPRESSION [=[\\[  SKIPPED \\]]=] LABELS ${label})\n")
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
  file(RENAME "${new_file}" "${list_file}")
endfunction()
