#include "platform/drawingsdk/io/dxf/dxf_group_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A text group of a binary stream: code (two bytes), the text, its zero.
void appendTextGroup(std::string& out, int code, const std::string& text) {
    out.push_back(static_cast<char>(code & 0xFF));
    out.push_back(static_cast<char>(code >> 8));
    out += text;
    out.push_back('\0');
}

// Texts are read eight bytes at a time: each case is tried with its special bytes at every
// place in a word, followed by a group with escapes and non-ASCII bytes, or at the very end.
TEST(DxfBinaryGroupReader, TextsDecodeWhereverTheirSpecialBytesFall) {
    const struct {
        std::string raw, utf8;
    } cases[] = {
        {"", ""},
        {"LAYER_NAME", "LAYER_NAME"},
        {"\\U+00E9", "\xC3\xA9"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"back\\slash", "back\\slash"},
        {"broken \xC0", "broken \xEF\xBF\xBD"},
    };
    const std::string noisy = "\\U+4E2D\xC3\xA9";
    for (const auto& c : cases) {
        for (size_t pad = 0; pad < 10; ++pad) {
            for (bool last : {false, true}) {
                SCOPED_TRACE(c.raw + " after " + std::to_string(pad) + (last ? " at the end" : ""));
                const std::string prefix(pad, 'x');
                std::string stream;
                appendTextGroup(stream, 1, prefix + c.raw);
                if (!last) appendTextGroup(stream, 8, noisy);
                DxfBinaryGroupReader reader(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), true);
                reader.decoder().setUtf8();
                OdDbDxfGroup g;
                ASSERT_TRUE(reader.read(g));
                EXPECT_EQ(g.code, 1);
                EXPECT_EQ(std::string(g.text), prefix + c.utf8);
                if (!last) {
                    ASSERT_TRUE(reader.read(g));
                    EXPECT_EQ(std::string(g.text), "\xE4\xB8\xAD\xC3\xA9");
                }
                EXPECT_FALSE(reader.read(g));
            }
        }
    }
}

TEST(DxfBinaryGroupReader, TextWithoutItsZeroFails) {
    for (size_t length : {0, 3, 8, 13}) {
        SCOPED_TRACE(length);
        std::string stream = "\x01";
        stream.push_back('\0');
        stream += std::string(length, 'a');
        DxfBinaryGroupReader reader(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), true);
        OdDbDxfGroup g;
        EXPECT_THROW(reader.read(g), OdError);
    }
}

}  // namespace
