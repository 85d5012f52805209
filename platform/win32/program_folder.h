#pragma once
// Where the running program lies: the "program folder" that holds the sibling programs and
// partner libraries.

#include <string>

namespace velmora::win32 {

// The program's path from /proc/self/exe (UTF-8).
std::string ProgramPath();
// Its folder, without a trailing slash.
std::string ProgramFolder();

}  // namespace velmora::win32
