#pragma once
// What the viewer needs to start the updater safely: its place (the program folder, never a
// search of PATH) and its parameters, each option written as key="value" and joined by one
// blank in key order. A value that holds a double quote (or a control character) could end
// its quoted text and slip another option in, so such a set of options gives no parameters.

#include <map>
#include <optional>
#include <string>

namespace velmora::programs {

// "<program folder>/QmUp".
std::string UpdaterProgramPath();

// Nullopt when a value cannot be written safely.
std::optional<std::wstring> UpdaterParameters(const std::map<std::wstring, std::wstring>& options);

}  // namespace velmora::programs
