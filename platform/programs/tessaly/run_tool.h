#pragma once
// Runs a desktop tool (xdg-mime, update-mime-database) to its end, without a shell.

#include <string>
#include <vector>

namespace velmora::programs {

// True when the tool started and exited with 0; otherwise `error` says why.
bool RunTool(const std::vector<std::string>& arguments, std::string& error);

}  // namespace velmora::programs
