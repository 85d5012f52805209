# velmora_add_tests(LABEL <label> [LABELS <more labels...>] [RECURSE] [FOLDER <dir>] [EXCLUDE <regex>]
#                   LIBRARIES <libs...> [SOURCES <extra sources...>])
# Builds every *_test.cpp of the calling folder, or of FOLDER below it (with RECURSE: their
# subfolders too), into one test program named after the label and registers its cases with
# ctest under the label (the folder's name by convention) and any further LABELS. EXCLUDE leaves
# out test files whose path matches, for subfolders with a label of their own.
find_package(GTest REQUIRED)
include(GoogleTest)

function(velmora_add_tests)
  cmake_parse_arguments(ARG "RECURSE" "LABEL;FOLDER;EXCLUDE" "LABELS;LIBRARIES;SOURCES" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_FOLDER)
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER})
  endif()
  if(ARG_RECURSE)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
  else()
    file(GLOB test_sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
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
  if(ARG_LABELS)
    # The discovery passes properties on as a flat list, which cannot carry a list value: the
    # full label list is set on the discovered cases afterwards.
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${target_name}_labels.cmake)
    file(WRITE ${labels_file}
      "foreach(test IN LISTS ${target_name}_TESTS)\n"
      "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${ARG_LABEL};${ARG_LABELS}\")\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()
