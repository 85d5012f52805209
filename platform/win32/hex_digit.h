#pragma once
// The value of a hexadecimal digit, in either case: escapes in addresses and values in exported
// registry files write bytes as two of them.

namespace velmora::win32 {

// 0 to 15; -1 for a character that is no hexadecimal digit.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace velmora::win32
