// libFuzzer entry: any bytes as a dropped URI list. Every file named is an absolute path, and a
// list written from those files names the same files again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win32/uri_list.h"
#include "platform/win32/wide_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto files = velmora::win32::FilesOfUriList(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string again;
    for (const std::wstring& file : files) {
        const std::string bytes = velmora::win32::WideToUtf8(file);
        if (bytes.empty() || bytes.front() != '/' || bytes.find('\0') != std::string::npos) std::abort();
        again += "file://";
        for (const unsigned char c : bytes) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            if (c == '/' || (c > 0x20 && c < 0x7F && c != '%' && c != '#' && c != '?')) {
                again += static_cast<char>(c);
            } else {
                again += '%';
                again += kHex[c >> 4];
                again += kHex[c & 0xF];
            }
        }
        again += "\r\n";
    }
    if (velmora::win32::FilesOfUriList(again) != files) std::abort();
    return 0;
}
