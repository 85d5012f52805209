#pragma once
// Test helper: a script run with the system's python (which has python3-ezdxf) over files in one
// process; it prints one JSON object a line, usually one a file.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "testing/run_command.h"

namespace velmora::testing {

inline std::vector<nlohmann::json> EzdxfRows(const std::filesystem::path& script,
                                             const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> arguments{"/usr/bin/python3", script.string()};
    for (const auto& f : files) arguments.push_back(f.string());
    std::vector<nlohmann::json> rows;
    std::istringstream lines(RunCommand(arguments).output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) rows.push_back(nlohmann::json::parse(line));
    return rows;
}

}  // namespace velmora::testing
