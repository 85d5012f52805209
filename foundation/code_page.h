#pragma once
// The 8-bit system code page (936) through iconv. Bytes the code page cannot decode become
// U+FFFD; characters it cannot represent become '?', as the system's default character.

#include <optional>
#include <string>
#include <string_view>

namespace velmora::codepage {

inline constexpr const char* kAcsiCodePage = "CP936";

// Empty optional when the converter cannot be opened; errno then says why.
std::optional<std::string> AcsiToUtf8(std::string_view acsi);
std::optional<std::string> Utf8ToAcsi(std::string_view utf8);

}  // namespace velmora::codepage
