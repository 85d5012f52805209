#pragma once
// What the popup's tests read back from the files it wrote.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/text_conversion.h"

namespace velmora::testing {

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The text of a UTF-16LE file after its byte-order mark; empty for a missing or empty file.
inline std::wstring ReadUtf16File(const std::filesystem::path& path) {
    const std::string bytes = ReadFileBytes(path);
    return bytes.rfind("\xFF\xFE", 0) == 0 ? Utf16LeToW(bytes.substr(2)) : std::wstring();
}

}  // namespace velmora::testing
