#include "platform/partners/common/bounded_json.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace velmora::partners {

int JsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

nlohmann::json ParseBoundedJson(std::string_view text, JsonBounds bounds) {
    if (text.size() > bounds.bytes || JsonNestingDepth(text) > bounds.depth) return nlohmann::json::value_t::discarded;
    return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::json ReadKeptJsonFile(const std::string& path, bool (*isSound)(const nlohmann::json&)) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return nullptr;
    nlohmann::json parsed = nlohmann::json::value_t::discarded;
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= kKeptFileBounds.bytes) {
        // One byte more than its size, so a file that grew past the bound since shows as too large.
        std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
        std::ifstream file(path, std::ios::binary);
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
        parsed = ParseBoundedJson(text, kKeptFileBounds);
    }
    if (!parsed.is_discarded() && (!isSound || isSound(parsed))) return parsed;
    std::rename(path.c_str(), (path + ".bad").c_str());
    return nullptr;
}

}  // namespace velmora::partners
