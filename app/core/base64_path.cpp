#include "app/core/base64_path.h"

#include "foundation/base64_ex.h"
#include "platform/win32/wide_text.h"

std::wstring DecodeBase64W(const std::wstring& base64) {
    const std::string ascii = velmora::win32::WideToUtf8(base64);
    CBase64Ex codec;
    const std::string bytes = codec.Decode(ascii.data(), ascii.size());
    return velmora::win32::Utf16LeToWide(bytes.data(), bytes.size() & ~std::size_t{1});
}

std::vector<std::wstring> DecodeHandOffLines(std::string_view text) {
    std::vector<std::wstring> paths;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        paths.push_back(DecodeBase64W(std::wstring(line.begin(), line.end())));
    }
    return paths;
}
