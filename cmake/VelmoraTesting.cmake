# velmora_add_tests(LABEL <label> [LABELS <more labels...>] [RECURSE] [FOLDER <dir>] [EXCLUDE <regex>]
#                   LIBRARIES <libs...> [SOURCES <extra sources...>] [CHILD_HELPER <program>])
# Builds every *_test.cpp of the calling folder, or of FOLDER below it (with RECURSE: their
# subfolders too), into one test program named after the label and registers its cases with
# ctest under the label (the folder's name by convention) and any further LABELS. EXCLUDE leaves
# out test files whose path matches, for subfolders with a label of their own. With
# CHILD_HELPER, the program's testing::ChildHelperPath names that helper.
find_package(GTest REQUIRED)
include(GoogleTest)

# A program that fails to list its cases would stop ctest from reading any test at all; instead
# it becomes the one failing test <target>_lists_its_cases, showing why, and the other
# programs' cases still run. Wraps the discovery script gtest_discover_tests just added.
function(velmora_contain_discovery target label)
  get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(POP_BACK includes discovery)
  set(guard "${CMAKE_CURRENT_BINARY_DIR}/${target}_contained_discovery.cmake")
  file(GENERATE OUTPUT "${guard}" CONTENT
"execute_process(COMMAND \"$<TARGET_FILE:${target}>\" --gtest_list_tests
  WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\" RESULT_VARIABLE listed OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
if(listed EQUAL 0)
  include(\"${discovery}\")
else()
  add_test(${target}_lists_its_cases \"$<TARGET_FILE:${target}>\" --gtest_list_tests)
  set_tests_properties(${target}_lists_its_cases PROPERTIES LABELS \"${label}\")
endif()
")
  list(APPEND includes "${guard}")
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES "${includes}")
endfunction()

function(velmora_add_tests)
  cmake_parse_arguments(ARG "RECURSE" "LABEL;FOLDER;EXCLUDE;CHILD_HELPER" "LABELS;LIBRARIES;SOURCES" ${ARGN})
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
  if(ARG_CHILD_HELPER)
    target_sources(${target_name} PRIVATE ${CMAKE_SOURCE_DIR}/testing/child_helper_path.cpp)
    target_compile_definitions(${target_name} PRIVATE VELMORA_CHILD_HELPER="$<TARGET_FILE:${ARG_CHILD_HELPER}>")
    add_dependencies(${target_name} ${ARG_CHILD_HELPER})
  endif()
  set(case_properties LABELS "${ARG_LABEL}")
  if(VELMORA_SANITIZE STREQUAL "address")
    list(APPEND case_properties ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/testing/lsan.supp")
  endif()
  gtest_discover_tests(${target_name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${case_properties})
  velmora_contain_discovery(${target_name} "${ARG_LABEL}")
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
  # Listing the cases reads no sample file: when one is missing, only the cases that need it
  # fail, and every other case of the program still runs.
  add_test(NAME ${target_name}_list_without_samples
    COMMAND ${CMAKE_COMMAND} -E env VELMORA_SAMPLES=${CMAKE_BINARY_DIR}/no-samples
      $<TARGET_FILE:${target_name}> --gtest_list_tests)
  set_tests_properties(${target_name}_list_without_samples PROPERTIES LABELS "${ARG_LABEL}")
endfunction()

# velmora_add_child_helper(<name> SOURCES <sources...> LIBRARIES <libs...>)
# A program that plays the other side of cross-process tests (testing/child_parts.h), built
# beside the test programs.
function(velmora_add_child_helper name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} velmora_testing)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()
