/*
 * Divides a byte count by 1024 until it fits its unit, then prints the whole part with two
 * decimals taken from the last remainder.
 */
#include "app/core/file_size_text.h"

#include <array>

#include "foundation/format.h"

std::wstring FormatFileSize(std::uint64_t size) {
    constexpr std::array<const wchar_t*, 4> kUnits = {L"B", L"KB", L"MB", L"GB"};
    std::size_t unit = 0;
    std::uint64_t rest = 0;
    while (size >= 1024 && unit + 1 < kUnits.size()) {
        rest = size % 1024;
        size /= 1024;
        ++unit;
    }
    // 1536 leaves 1 and rest 512, and 512 / 10.24 truncates to 50: "1.50KB". The largest rest,
    // 1023, gives 99, so two digits suffice.
    int decimals = static_cast<int>(static_cast<double>(rest) / 10.24);
    return FormatWString(L"%lld.%02d%s", static_cast<long long>(size), decimals, kUnits[unit]);
}
