/*
 * Scales a byte count to a unit and prints it with two decimals.
 */
#include "convert/file_size_text.h"

#include "foundation/format.h"

std::wstring FormatFileSize(std::uint64_t size) {
    static const wchar_t* const kUnits[] = {L"B", L"KB", L"MB", L"GB"};
    int count = 0;
    std::uint64_t rest = 0;
    while (size >= 1024 && count < 3) {
        rest = size % 1024;
        size /= 1024;
        ++count;
    }
    // The remainder is at most 1023, giving 99; 1536 bytes leave 512, giving 50.
    const int decimals = static_cast<int>(static_cast<double>(rest) / 10.24);
    return FormatWString(L"%lld.%02d%s", static_cast<long long>(size), decimals, kUnits[count]);
}
