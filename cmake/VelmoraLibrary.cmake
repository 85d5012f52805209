# velmora_add_library(<name> [RECURSE] [FOLDER <dir>] [LIBRARIES <libs...>])
# One static library from the *.cpp files of the calling folder, or of FOLDER below it (with
# RECURSE: their subfolders too), leaving out tests (*_test.cpp), fuzz targets (*_fuzz.cpp),
# command-line tools (tools/) and test programs' helpers (testing/). Headers are included by
# their path from the repository root.
function(velmora_add_library name)
  cmake_parse_arguments(ARG "RECURSE" "FOLDER" "LIBRARIES" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_FOLDER)
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER})
  endif()
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  endif()
  list(FILTER sources EXCLUDE REGEX "(_test|_fuzz)\\.cpp$|/tools/|/testing/")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBRARIES})
endfunction()
