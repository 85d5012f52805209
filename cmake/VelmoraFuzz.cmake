# velmora_add_fuzz_target(<name> SOURCE <file> LABEL <label> LIBRARIES <libs...>)
# <file> defines LLVMFuzzerTestOneInput. Every build replays the inputs kept in
# testdata/fuzz/<name>/ (each input that ever crashed or hung the target) through it, as the
# test <name>_fuzz_replay; with VELMORA_FUZZ the libFuzzer program <name>_fuzz is built too.
option(VELMORA_FUZZ "Build the libFuzzer programs of the fuzz targets (needs clang)" OFF)
if(VELMORA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELMORA_FUZZ needs clang (libFuzzer)")
endif()
if(VELMORA_FUZZ)
  # Coverage for the fuzzer in every library a target reaches, not only in the target's own file.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(velmora_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;LABEL" "LIBRARIES" ${ARGN})
  add_executable(${name}_fuzz_replay ${ARG_SOURCE} ${CMAKE_SOURCE_DIR}/testing/fuzz_replay_main.cpp)
  target_link_libraries(${name}_fuzz_replay PRIVATE ${ARG_LIBRARIES})
  set_target_properties(${name}_fuzz_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name}_fuzz_replay COMMAND ${name}_fuzz_replay ${CMAKE_SOURCE_DIR}/testdata/fuzz/${name})
  set_tests_properties(${name}_fuzz_replay PROPERTIES LABELS "${ARG_LABEL}")
  if(VELMORA_FUZZ)
    add_executable(${name}_fuzz ${ARG_SOURCE})
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name}_fuzz PRIVATE ${ARG_LIBRARIES})
  endif()
endfunction()
