#include "platform/drawingsdk/text/shx_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t(v >> 8));
}

// A shape font file with the font information (above 10, below 2) and the given shapes.
std::vector<std::uint8_t> shapeFile(const std::vector<std::pair<unsigned, std::vector<std::uint8_t>>>& shapes) {
    std::vector<std::pair<unsigned, std::vector<std::uint8_t>>> all = {{0, {'F', 0, 10, 2, 0, 0}}};
    for (const auto& [number, bytes] : shapes) {
        std::vector<std::uint8_t> def = {'s', 0};
        def.insert(def.end(), bytes.begin(), bytes.end());
        all.emplace_back(number, def);
    }
    const std::string signature = "AutoCAD-86 shapes 1.0\r\n\x1A";
    std::vector<std::uint8_t> out(signature.begin(), signature.end());
    put16(out, 0);
    put16(out, 0xFF);
    put16(out, unsigned(all.size()));
    for (const auto& [number, def] : all) {
        put16(out, number);
        put16(out, unsigned(def.size()));
    }
    for (const auto& [number, def] : all) out.insert(out.end(), def.begin(), def.end());
    return out;
}

TEST(ShxFont, VectorsPenMovesAndSubshapesMakeStrokes) {
    // 'L': up 10, pen up, back down 10, pen down, right 5; 'M': the 'L' as a subshape, then a
    // command for vertical text only that must be skipped, then right 2.
    auto font = OdShxFont::parse("t.shx", shapeFile({{'L', {0x01, 0xA4, 0x02, 0xAC, 0x01, 0x50, 0x00}},
                                                     {'M', {0x07, 'L', 0x0E, 0x8C, 0x20, 0x00}}}));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->kind(), OdShxFont::Kind::kShapes);
    EXPECT_NEAR(font->descent(), 0.2, 1e-12);
    const OdGlyph* l = font->glyph(U'L');
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->filled);
    ASSERT_EQ(l->contours.size(), 2u);
    EXPECT_NEAR(l->contours[0].back().y, 1.0, 1e-12);  // height 10 of "above" 10
    EXPECT_NEAR(l->contours[1].back().x, 0.5, 1e-12);
    EXPECT_NEAR(l->advance, 0.5, 1e-12);
    const OdGlyph* m = font->glyph(U'M');
    ASSERT_TRUE(m);
    EXPECT_EQ(m->contours.size(), 2u);  // the last stroke continues the subshape's
    EXPECT_NEAR(m->contours.back().back().x, 0.7, 1e-12);
    EXPECT_NEAR(m->advance, 0.7, 1e-12);
    EXPECT_FALSE(font->glyph(U'Q'));
}

TEST(ShxFont, BulgeArcsBend) {
    // a clockwise half circle to (10, 0): over the top of the chord
    auto font = OdShxFont::parse("t.shx", shapeFile({{'C', {0x01, 0x0C, 10, 0, std::uint8_t(-127), 0x00}}}));
    ASSERT_TRUE(font);
    const OdGlyph* c = font->glyph(U'C');
    ASSERT_TRUE(c);
    ASSERT_EQ(c->contours.size(), 1u);
    double highest = 0;
    for (const auto& p : c->contours[0]) highest = std::max(highest, p.y);
    EXPECT_NEAR(highest, 0.5, 0.02);
    EXPECT_NEAR(c->contours[0].back().x, 1.0, 1e-9);
}

TEST(ShxFont, DamagedFilesAreRefusedOrCut) {
    EXPECT_FALSE(OdShxFont::parse("x", {}));
    EXPECT_FALSE(OdShxFont::parse("x", std::vector<std::uint8_t>(100, 'A')));
    auto data = shapeFile({{'A', {0x01, 0x14, 0x00}}});
    // index claims more shapes than the file holds
    data[27] = 0xFF;
    data[28] = 0x7F;
    EXPECT_FALSE(OdShxFont::parse("x", data));
    // a recursive subshape ends at the depth limit
    auto loop = OdShxFont::parse("x", shapeFile({{'R', {0x07, 'R', 0x14, 0x00}}}));
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->glyph(U'R'));
}

}  // namespace
