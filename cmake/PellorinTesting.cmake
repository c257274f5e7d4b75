# Reads the arguments of a function that adds tests into ARG_*: a LABEL is
# required, and TIME_LIMIT, the seconds that each test may take, is
# PELLORIN_TEST_TIME_LIMIT unless given.
macro(pellorin_test_arguments function name one_value_keywords multi_value_keywords)
  cmake_parse_arguments(ARG "THREADS" "LABEL;TIME_LIMIT;${one_value_keywords}" "${multi_value_keywords}" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "${function}(${name}) needs a LABEL")
  endif()
  if(NOT ARG_TIME_LIMIT)
    set(ARG_TIME_LIMIT ${PELLORIN_TEST_TIME_LIMIT})
  endif()
endmacro()

# pellorin_add_test(NAME LABEL label SOURCES... LIBS... [THREADS] [TIME_LIMIT seconds] [INCLUDE_FILE variable])
#   One GoogleTest executable whose cases are registered with CTest one by
#   one under the given label, so that one area can be run alone (ctest -L
#   charset). CTest has the program list its cases (PellorinTestList.cmake);
#   parameterized cases go by the names their suites give them, never by
#   printed parameter values (which may hold addresses). The program's main
#   (tests/test_main.cpp) fails a run in which no case ran. The listing and
#   each case have the time limit. The cases are registered with the tests of
#   the calling folder, or, with INCLUDE_FILE, only by the include file whose
#   path goes to that variable, for a test folder of the caller's own.
#   THREADS: some of its cases start threads. Each such case says "Thread"
#   in its name, which gives it the label "threads" as well, and the
#   program, where its cases are the build's tests, is among those that the
#   target threads_tests builds: the ThreadSanitizer build (PELLORIN_TSAN)
#   builds that target and runs the tests of that label. A case that starts
#   a thread in a program not so declared, or without that name, fails
#   (tests/test_main.cpp).
function(pellorin_add_test name)
  pellorin_test_arguments(pellorin_add_test ${name} "INCLUDE_FILE" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_THREADS)
    target_link_libraries(${name} PRIVATE pellorin_threads_test_main)
    if(NOT ARG_INCLUDE_FILE)
      add_dependencies(threads_tests ${name})
    endif()
  else()
    target_link_libraries(${name} PRIVATE pellorin_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"include([==[${PROJECT_SOURCE_DIR}/cmake/PellorinTestList.cmake]==])
pellorin_register_listed_tests(NAME ${name} LABEL ${ARG_LABEL} TIME_LIMIT ${ARG_TIME_LIMIT}
  PROGRAM [==[$<TARGET_FILE:${name}>]==]
  WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
  LIST_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake]==])
")
  if(ARG_INCLUDE_FILE)
    set(${ARG_INCLUDE_FILE} "${include_file}" PARENT_SCOPE)
  else()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  endif()
endfunction()

# pellorin_add_script_test(NAME LABEL label COMMAND command... [TIME_LIMIT seconds] [PROPERTIES name value...])
#   A test that runs a command (a script, a generator's check) under the
#   label, with the time limit and the further test properties given.
function(pellorin_add_script_test name)
  pellorin_test_arguments(pellorin_add_script_test ${name} "" "COMMAND;PROPERTIES" ${ARGN})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIME_LIMIT} ${ARG_PROPERTIES})
endfunction()

# pellorin_add_fuzzer(NAME SOURCES... LIBS...)
function(pellorin_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# pellorin_add_benchmark(NAME SOURCES... LIBS...)
function(pellorin_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# pellorin_area_tests(AREA LIBS... [THREADS])
#   Every *.cpp in the calling folder becomes one test program, labelled AREA
#   (THREADS as for pellorin_add_test).
function(pellorin_area_tests area)
  cmake_parse_arguments(ARG "THREADS" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    if(ARG_THREADS)
      set(threads THREADS)
    endif()
    pellorin_add_test(${area}_tests LABEL ${area} ${threads} SOURCES ${sources} LIBS ${ARG_LIBS})
  endif()
endfunction()
