#include "platform/drawingsdk/io/common/dxf_group_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dwgio {
namespace {

// A handle is a string group: its code's two bytes, upper-case hexadecimal without leading
// zeros, and the string's end.
TEST(DxfGroupWriter, WritesHandlesAsUpperCaseHexadecimal) {
    const struct {
        std::uint64_t value;
        std::string digits;
    } cases[] = {{0, "0"}, {0xA, "A"}, {0x1F, "1F"}, {0xABCDEF, "ABCDEF"}, {~std::uint64_t(0), "FFFFFFFFFFFFFFFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        std::string out;
        DxfGroupWriter w(out);
        w.handle(330, c.value);
        EXPECT_EQ(out, std::string("\x4A\x01", 2) + c.digits + std::string(1, '\0'));
        EXPECT_EQ(BinaryDxfToAscii(out), "330\n" + c.digits + "\n");
    }
}

// A string group ends at its first NUL, so NULs inside the value travel as spaces; wide text
// goes out as UTF-8. Short and long values are written differently: lengths around the switch.
TEST(DxfGroupWriter, WritesStringsWithTheirEnd) {
    struct Case {
        std::wstring value;
        std::string written;
    };
    std::vector<Case> cases = {{L"", ""},
                               {L"LINE", "LINE"},
                               {std::wstring(L"A\0B\0", 4), "A B "},
                               {std::wstring(L"\u00C4\0", 2), "\xC3\x84 "}};
    for (const std::size_t length : {60, 61, 62, 63, 300}) {
        std::wstring value(length, L'x');
        value[length / 2] = L'\0';
        value[length - 1] = L'\0';
        std::string written(length, 'x');
        written[length / 2] = ' ';
        written[length - 1] = ' ';
        cases.push_back({value, written});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string expected = "kept" + std::string("\x01\x00", 2) + c.written + std::string(1, '\0');
        std::string out = "kept";
        DxfGroupWriter w(out);
        w.text(1, c.value);
        EXPECT_EQ(out, expected);
        if (c.value.find(L'\u00C4') != std::wstring::npos) continue;
        out = "kept";
        w.ascii(1, std::string(c.value.begin(), c.value.end()));
        EXPECT_EQ(out, expected);
    }
}

// Integers take the width of their code's range, little-endian; codes of string groups get the
// decimal digits.
TEST(DxfGroupWriter, WritesIntegersInTheirCodesWidth) {
    const struct {
        int code;
        std::int64_t value;
        std::string value_bytes;
    } cases[] = {{70, -2, std::string("\xFE\xFF", 2)},
                 {90, 0x01020304, std::string("\x04\x03\x02\x01", 4)},
                 {160, -1, std::string(8, '\xFF')},
                 {290, 1, std::string("\x01", 1)},
                 {1, -9223372036854775807 - 1, std::string("-9223372036854775808\0", 21)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::string out;
        DxfGroupWriter w(out);
        w.integer(c.code, c.value);
        const std::string code_bytes = {static_cast<char>(c.code & 0xFF), static_cast<char>(c.code >> 8)};
        EXPECT_EQ(out, code_bytes + c.value_bytes);
    }
}

}  // namespace
}  // namespace dwgio
