#include "platform/win32/uri_list.h"

#include <cctype>
#include <optional>

#include "platform/win32/hex_digit.h"
#include "platform/win32/wide_text.h"

namespace velmora::win32 {
namespace {

// The bytes of a path with its escapes undone; nothing for a broken escape, one of NUL or '/',
// or a control character written as it is.
std::optional<std::string> Unescaped(std::string_view path) {
    std::string bytes;
    bytes.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (static_cast<unsigned char>(path[i]) < 0x20 || path[i] == 0x7F) return std::nullopt;
        if (path[i] != '%') {
            bytes += path[i];
            continue;
        }
        const int high = i + 2 < path.size() ? HexDigitValue(path[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(path[i + 2]) : -1;
        if (low < 0) return std::nullopt;
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0' || byte == '/') return std::nullopt;
        bytes += byte;
        i += 2;
    }
    return bytes;
}

std::optional<std::string> FileOfUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (uri.size() < kScheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(uri[i])) != kScheme[i]) return std::nullopt;
    }
    std::string_view rest = uri.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    const std::string_view path = rest.substr(slash);
    if (path.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    return Unescaped(path);
}

}  // namespace

std::vector<std::wstring> FilesOfUriList(std::string_view list) {
    std::vector<std::wstring> files;
    if (list.size() > kUriListLimit) return files;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (const auto path = FileOfUri(line)) files.push_back(Utf8ToWide(*path));
    }
    return files;
}

}  // namespace velmora::win32
