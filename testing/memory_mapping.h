#pragma once
// What /proc/self/smaps says about the mapping that holds an address, so that a test can see how
// the kernel keeps a piece of memory (resident pages, advice flags).

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace velmora::testing {

// The rest of the line `field` (for example "Rss:" or "VmFlags:") of the mapping holding `p`;
// nothing when no mapping holds it or the mapping lists no such line.
inline std::optional<std::string> MappingField(const void* p, std::string_view field) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = begin <= at && at < end;
        } else if (inside && line.rfind(field, 0) == 0) {
            return line.substr(field.size());
        }
    }
    return std::nullopt;
}

}  // namespace velmora::testing
