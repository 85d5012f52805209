// libFuzzer entry: any text typed into a page edit gives a page of the file, the one the C
// library's own saturating reader gives once clamped. The first byte picks the file's page total.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "convert/page_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 4096) return 0;
    const int pageTotal = data[0] == 0xFF ? 2147483647 : data[0] - 1;
    // Each further byte one character, so every code unit the edit may hold can occur.
    std::wstring text;
    for (std::size_t i = 1; i < size; ++i) text.push_back(static_cast<wchar_t>(data[i] < 0x80 ? data[i] : data[i] * 0x61));
    const int page = ClampTypedPage(text, pageTotal);
    const long long last = pageTotal < 1 ? 1 : pageTotal;
    errno = 0;
    long long expected = std::wcstoll(text.c_str(), nullptr, 10);
    if (expected > last) expected = last;
    if (expected < 1) expected = 1;
    if (page != expected) std::abort();
    return 0;
}
