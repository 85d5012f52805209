# velmora_add_library(<name> [RECURSE] [LIBRARIES <libs...>])
# One static library from the calling folder's *.cpp files (with RECURSE: its subfolders too),
# leaving out tests (*_test.cpp), fuzz targets (*_fuzz.cpp) and command-line tools (tools/).
# Headers are included by their path from the repository root.
function(velmora_add_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "LIBRARIES" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  list(FILTER sources EXCLUDE REGEX "(_test|_fuzz)\\.cpp$|/tools/")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBRARIES})
endfunction()
