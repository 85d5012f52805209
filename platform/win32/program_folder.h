#pragma once
// Where the running program lies: the "program folder" that holds the sibling programs and
// partner libraries.

#include <string>

namespace velmora::win32 {

// The program's path from /proc/self/exe (UTF-8).
std::string ProgramPath();
// Its folder, without a trailing slash; where libraries and sibling programs are looked for.
std::string ProgramFolder();
// Tests point the program folder elsewhere (where the partner libraries were built, or an empty
// folder); empty restores the real one.
void SetProgramFolderForTesting(const std::string& folder);

}  // namespace velmora::win32
