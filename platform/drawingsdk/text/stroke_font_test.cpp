#include "platform/drawingsdk/text/stroke_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/drawingsdk/text/font_cache.h"
#include "testing/samples.h"

namespace {

std::unique_ptr<OdStrokeFont> testFont() {
    return OdStrokeFont::load(
        (velmora::testing::SourceTree() / "platform/drawingsdk/text/testdata/strokes.lff").string());
}

TEST(StrokeFont, PolylinesBulgesAndTakenOverStrokesInTextUnits) {
    const auto font = testFont();
    ASSERT_TRUE(font);
    // capitals are nine units tall; the advance is the glyph's width plus the letter spacing
    const OdGlyph* a = font->glyph(U'A');
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->filled);
    ASSERT_EQ(a->contours.size(), 2u);
    ASSERT_EQ(a->contours[0].size(), 3u);
    EXPECT_NEAR(a->contours[0][1].x, 3.0 / 9, 1e-12);
    EXPECT_NEAR(a->contours[0][1].y, 1.0, 1e-12);
    EXPECT_NEAR(a->advance, (6.0 + 2.0) / 9, 1e-12);
    // a half circle (bulge 1) from (1, 10) down to (1, -1) bends away to its right, to x -4.5
    const OdGlyph* paren = font->glyph(U'(');
    ASSERT_TRUE(paren);
    ASSERT_EQ(paren->contours.size(), 1u);
    double left = 1e9;
    for (const auto& p : paren->contours[0]) {
        left = std::min(left, p.x);
        EXPECT_NEAR(std::hypot(p.x - 1.0 / 9, p.y - 4.5 / 9), 5.5 / 9, 1e-9);
    }
    EXPECT_NEAR(left, -4.5 / 9, 1e-3);
    // "Ä" is an "A" with its dots
    const OdGlyph* umlaut = font->glyph(U'Ä');
    ASSERT_TRUE(umlaut);
    EXPECT_EQ(umlaut->contours.size(), 3u);
    // the space is a word apart; descenders reach as low as the "g"
    ASSERT_TRUE(font->glyph(U' '));
    EXPECT_NEAR(font->glyph(U' ')->advance, 4.5 / 9, 1e-12);
    EXPECT_NEAR(font->descent(), 0.5, 1e-12);
    EXPECT_EQ(font->glyph(U'B'), nullptr);
}

TEST(StrokeFont, DamagedLinesAndLoopsAreLeftOut) {
    const auto font = testFont();
    ASSERT_TRUE(font);
    // "X" takes over itself and has a point that does not read: its one good line is kept
    const OdGlyph* x = font->glyph(U'X');
    ASSERT_TRUE(x);
    EXPECT_EQ(x->contours.size(), 1u);
    EXPECT_FALSE(OdStrokeFont::parse("empty", "# nothing but comments\n\n"));
    EXPECT_FALSE(OdStrokeFont::load("/nonexistent/strokes.lff"));
}

// A style whose shape font is not on this machine is drawn in a single-stroke font, the one of
// the same name when there is one; a missing TrueType font still gets an installed TrueType face.
// A font named without an extension is a shape font: its .shx file is looked for, and when there
// is none it is stood in for like any missing shape font, whatever family fontconfig would offer.
TEST(StrokeFont, StandsInForAMissingShapeFont) {
    auto& cache = OdFontCache::instance();
    std::vector<std::string> asked;
    const auto none = [&asked](const std::string& name, OdFontFileHint) {
        asked.push_back(name);
        return std::string();
    };
    const struct {
        const char* file;
        const char* strokeFile;  // null: not a stroke font
        const char* lookedFor;
    } cases[] = {{"no_such_font_64.shx", "standard.lff", "no_such_font_64.shx"},
                 {"romans.shx", "romans.lff", "romans.shx"},
                 {"", "standard.lff", "txt.shx"},
                 {"txt", "standard.lff", "txt.shx"},
                 {"simplex", "simplex.lff", "simplex.shx"},
                 {"SIMPLEX", "simplex.lff", "SIMPLEX.shx"},
                 {"no_such_font_64.ttf", nullptr, "no_such_font_64.ttf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        asked.clear();
        const OdFontSet set = cache.fontSet(c.file, "", none);
        ASSERT_TRUE(set.primary);
        EXPECT_NE(std::find(asked.begin(), asked.end(), c.lookedFor), asked.end());
        EXPECT_EQ(set.primary->isShapeFont(), c.strokeFile != nullptr);
        if (c.strokeFile) {
            EXPECT_EQ(std::filesystem::path(set.primary->path()).filename(), c.strokeFile);
        }
        const OdGlyph* a = set.glyph(U'A');
        ASSERT_TRUE(a);
        EXPECT_EQ(a->filled, c.strokeFile == nullptr);
    }
    // so is a big font named without one: missing, its characters keep their cells
    asked.clear();
    const OdFontSet withBigFont = cache.fontSet("SIMPLEX", "GBCBIG", none);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "GBCBIG.shx"), asked.end());
    EXPECT_FALSE(withBigFont.bigFont);
    EXPECT_TRUE(withBigFont.bigFontCells);
}

}  // namespace
