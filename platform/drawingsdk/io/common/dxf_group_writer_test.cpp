#include "platform/drawingsdk/io/common/dxf_group_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
// goes out as UTF-8.
TEST(DxfGroupWriter, WritesStringsWithTheirEnd) {
    const struct {
        std::wstring value;
        std::string written;
    } cases[] = {{L"", ""},
                 {L"LINE", "LINE"},
                 {std::wstring(L"A\0B\0", 4), "A B "},
                 {std::wstring(L"\u00C4\0", 2), "\xC3\x84 "}};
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

}  // namespace
}  // namespace dwgio
