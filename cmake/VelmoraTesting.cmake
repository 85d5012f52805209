# velmora_add_tests(LABEL <label> [RECURSE] [EXCLUDE <regex>] LIBRARIES <libs...> [SOURCES <extra sources...>])
# Builds every *_test.cpp of the calling folder (with RECURSE: its subfolders too) into one
# test program and registers its cases with ctest under the given label (the folder's name
# by convention). EXCLUDE leaves out test files whose path matches, for subfolders with a label
# of their own.
find_package(GTest REQUIRED)
include(GoogleTest)

function(velmora_add_tests)
  cmake_parse_arguments(ARG "RECURSE" "LABEL;EXCLUDE" "LIBRARIES;SOURCES" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  else()
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  if(ARG_EXCLUDE)
    list(FILTER test_sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT test_sources)
    return()
  endif()
  string(REPLACE "/" "_" target_name "${ARG_LABEL}_tests")
  add_executable(${target_name} ${test_sources} ${ARG_SOURCES})
  target_link_libraries(${target_name} PRIVATE ${ARG_LIBRARIES} velmora_testing GTest::gmock GTest::gtest_main)
  set_target_properties(${target_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${target_name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABEL}")
endfunction()
