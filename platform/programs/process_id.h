#pragma once
// A process id given on a sibling program's command line.

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace velmora::programs {

// The id written in decimal digits alone, above 0 and within the range of pid_t; nothing
// otherwise (a larger number never wraps round to another process).
std::optional<pid_t> ParseProcessId(std::string_view text);

}  // namespace velmora::programs
