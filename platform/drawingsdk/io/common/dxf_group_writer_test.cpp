#include "platform/drawingsdk/io/common/dxf_group_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/drawingsdk/io/dxf/dxf_group_reader.h"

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

// A group as code, type, value bits and text, for comparing.
using GroupValue = std::tuple<int, OdDxfType, std::uint64_t, std::int64_t, std::string>;
GroupValue ValueOf(const OdDbDxfGroup& g) {
    return {g.code, g.type, std::bit_cast<std::uint64_t>(g.real), g.integer, std::string(g.text)};
}

class RecordingSink : public DxfGroupSink {
public:
    void group(const OdDbDxfGroup& g) override {
        // Texts come still encoded; the reader decodes them as it reads.
        OdDbDxfGroup decoded = g;
        if (g.type == OdDxfType::kString) decoded.text = decoder_.decode(g.text, scratch_);
        groups.push_back(ValueOf(decoded));
    }
    std::vector<GroupValue> groups;

private:
    DxfTextDecoder decoder_;
    std::string scratch_;
};

// Groups handed to a sink are those the binary reader reads back from their encoding: integers
// cut to their code's width, NULs as spaces, texts wide, escaped and long, handles, decimal
// integers of string codes. Only the type group is still written.
TEST(DxfGroupWriter, GroupsInASinkAreThoseTheReaderReadsFromTheEncoding) {
    const std::function<void(DxfGroupWriter&)> write = [](DxfGroupWriter& w) {
        w.ascii(0, "LINE");
        w.handle(5, 0x1F);
        w.handle(330, 0);
        w.text(8, L"Layer \u00C4");
        w.text(1, std::wstring(L"A\0B", 3));
        w.text(1, L"\\U+00C4 and \\P");
        w.text(1, std::wstring(300, L'x'));
        w.ascii(3, std::string(70, 'y') + std::string(1, '\0'));
        w.real(40, -0.0);
        w.point(10, 1.5, -2.25, 1e300);
        w.point2(11, 0.1, 0.2);
        w.integer(62, 70000);
        w.integer(370, -3);
        w.integer(90, -5);
        w.integer(160, std::int64_t(1) << 40);
        w.integer(290, 257);
        w.integer(1, 42);
    };
    std::string written;
    DxfGroupWriter bytes(written);
    write(bytes);
    std::vector<GroupValue> read;
    DxfBinaryGroupReader in(reinterpret_cast<const std::uint8_t*>(written.data()), written.size(), true);
    in.decoder().setUtf8();
    OdDbDxfGroup g;
    while (in.read(g)) read.push_back(ValueOf(g));

    std::string typeOnly;
    DxfGroupWriter sunk(typeOnly);
    RecordingSink sink;
    sunk.into(&sink);
    write(sunk);
    EXPECT_EQ(sink.groups, read);
    EXPECT_EQ(typeOnly, std::string("\0\0LINE\0", 7));
}

// What the reader would not read back as written is declined: binary chunks, the buffer itself,
// a real in an integer code.
TEST(DxfGroupWriter, ASinkDeclinesWhatTheEncodingDoesNotCarryAsWritten) {
    std::string out;
    DxfGroupWriter w(out);
    RecordingSink sink;
    w.into(&sink);
    const std::uint8_t data[2] = {1, 2};
    EXPECT_THROW(w.binary(310, data, 2), DxfGroupSink::Declined);
    EXPECT_THROW(w.buffer(), DxfGroupSink::Declined);
    EXPECT_THROW(w.real(70, 1.0), DxfGroupSink::Declined);
    EXPECT_THROW(w.integer(40, 1), DxfGroupSink::Declined);
    EXPECT_TRUE(sink.groups.empty());
    w.into(nullptr);
    w.binary(310, data, 2);
    EXPECT_EQ(out.size(), 5u);
}

}  // namespace
}  // namespace dwgio
