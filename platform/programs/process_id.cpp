/*
 * Turns command-line text into a process id, or into nothing.
 */
#include "platform/programs/process_id.h"

#include <charconv>

namespace velmora::programs {

std::optional<pid_t> ParseProcessId(std::string_view text) {
    pid_t id = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Requiring the whole text to be consumed rejects "12x"; "-3" parses but fails the sign check.
    if (failure != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
    return id;
}

}  // namespace velmora::programs
