#include "platform/drawingsdk/text/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/drawingsdk/text/font_cache.h"

namespace {

OdFontSet sans() { return {OdFontCache::instance().defaultFont(), nullptr}; }

OdSingleLineText single(const char32_t* s, OdTextHorizontalMode h = OdTextHorizontalMode::kLeft,
                        OdTextVerticalMode v = OdTextVerticalMode::kBaseline) {
    OdSingleLineText t;
    t.text = s;
    t.fonts = sans();
    t.height = 2.0;
    t.horizontalMode = h;
    t.verticalMode = v;
    t.position = {0, 0};
    t.alignmentPoint = {10, 10};
    return t;
}

TEST(SpecialCharacters, PercentCodesAndUnicodeEscapes) {
    EXPECT_EQ(decodeSpecialCharacters(U"%%c50 %%d %%p1 100%%%"), U"\u230050 \u00B0 \u00B11 100%");
    EXPECT_EQ(decodeSpecialCharacters(U"\\U+4E2D\\U+6587"), U"中文");
    EXPECT_EQ(decodeSpecialCharacters(U"%%065"), U"A");
    EXPECT_EQ(decodeSpecialCharacters(U"\\U+12"), U"\\U+12");  // too short: kept as typed
    EXPECT_EQ(decodeSpecialCharacters(U"\\M+5D6D0"), U"中");   // GBK D6D0
    EXPECT_EQ(decodeSpecialCharacters(U"\\M+18740"), U"①");    // the Windows form of Shift-JIS, as DXF reads it
}

TEST(SingleLineText, AlignmentsPlaceTheBoxAroundTheAnchor) {
    ASSERT_TRUE(OdFontCache::instance().defaultFont());
    const OdTextLayout left = layoutSingleLineText(single(U"HELLO"));
    ASSERT_FALSE(left.empty());
    const double width = left.maxCorner.x - left.minCorner.x;
    EXPECT_NEAR(left.minCorner.x, 0.0, 1e-9);
    EXPECT_NEAR(left.maxCorner.y, 2.0, 1e-9);  // cap height equals the text height

    const OdTextLayout centre = layoutSingleLineText(single(U"HELLO", OdTextHorizontalMode::kCenter));
    EXPECT_NEAR((centre.minCorner.x + centre.maxCorner.x) / 2, 10.0, 1e-9);
    const OdTextLayout right = layoutSingleLineText(single(U"HELLO", OdTextHorizontalMode::kRight));
    EXPECT_NEAR(right.maxCorner.x, 10.0, 1e-9);
    const OdTextLayout top =
        layoutSingleLineText(single(U"HELLO", OdTextHorizontalMode::kLeft, OdTextVerticalMode::kTop));
    EXPECT_NEAR(top.maxCorner.y, 10.0, 1e-9);
    EXPECT_NEAR(top.minCorner.x, 10.0, 1e-9);
    const OdTextLayout middle = layoutSingleLineText(single(U"HELLO", OdTextHorizontalMode::kMiddle));
    EXPECT_NEAR(middle.maxCorner.y, 11.0, 1e-9);

    // aligned: stretched between the two points along their direction
    OdTextLayout aligned = layoutSingleLineText(single(U"HELLO", OdTextHorizontalMode::kAligned));
    ASSERT_FALSE(aligned.glyphs.empty());
    const double angle = std::atan2(aligned.glyphs[0].transform.b, aligned.glyphs[0].transform.a);
    EXPECT_NEAR(angle, M_PI / 4, 1e-9);

    // between two points the text fills the baseline: fit keeps the height, aligned scales it with the width
    for (const double end : {width / 5, 40.0}) {
        for (const auto mode : {OdTextHorizontalMode::kFit, OdTextHorizontalMode::kAligned}) {
            OdSingleLineText between = single(U"HELLO", mode);
            between.alignmentPoint = {end, 0};
            const OdTextLayout laid = layoutSingleLineText(between);
            const double height = mode == OdTextHorizontalMode::kFit ? 2.0 : 2.0 * end / width;
            EXPECT_NEAR(laid.minCorner.x, 0.0, 1e-6) << int(mode) << " " << end;
            EXPECT_NEAR(laid.maxCorner.x, end, 1e-6) << int(mode) << " " << end;
            EXPECT_NEAR(laid.maxCorner.y, height, 1e-9) << int(mode) << " " << end;
        }
    }

    OdSingleLineText wide = single(U"HELLO");
    wide.widthFactor = 2.0;
    const OdTextLayout wider = layoutSingleLineText(wide);
    EXPECT_NEAR(wider.maxCorner.x - wider.minCorner.x, 2 * width, 1e-9);
}

// A backward or upside-down text between two points still spans them: its fitted run is turned
// over within the span (backward: end for end; upside down: below the baseline), whichever way
// the second point lies.
TEST(SingleLineText, MirroredFittedTextsSpanTheirTwoPoints) {
    struct Case {
        bool backward, upsideDown;
        double end;  // x of the second point; the first is the origin
    };
    const Case cases[] = {{true, false, 40}, {true, true, 40}, {false, true, 40}, {true, false, -40}, {true, true, -40}};
    for (const auto mode : {OdTextHorizontalMode::kFit, OdTextHorizontalMode::kAligned})
        for (const Case& c : cases) {
            OdSingleLineText t = single(U"HELLO", mode);
            t.alignmentPoint = {c.end, 0};
            t.backward = c.backward;
            t.upsideDown = c.upsideDown;
            const OdTextLayout laid = layoutSingleLineText(t);
            SCOPED_TRACE(std::to_string(int(mode)) + (c.backward ? " backward" : "") +
                         (c.upsideDown ? " upside down" : "") + " to " + std::to_string(c.end));
            ASSERT_FALSE(laid.glyphs.empty());
            EXPECT_NEAR(laid.minCorner.x, std::min(0.0, c.end), 1e-6);
            EXPECT_NEAR(laid.maxCorner.x, std::max(0.0, c.end), 1e-6);
            // the letters stand on the side of the baseline the text's up (turned by the run) gives
            const bool above = (c.end > 0) != c.upsideDown;
            EXPECT_EQ(laid.maxCorner.y + laid.minCorner.y > 0, above);
            // backward: the first letter at the second point's end, drawn mirrored
            const OdAffine2d& first = laid.glyphs.front().transform;
            EXPECT_EQ(std::abs(first.e - c.end) < std::abs(first.e), c.backward);
            EXPECT_EQ(first.a * first.d - first.b * first.c < 0, c.backward != c.upsideDown);
        }
}

TEST(SingleLineText, BadInputGivesNothing) {
    OdSingleLineText t = single(U"X");
    for (double h : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        t.height = h;
        EXPECT_TRUE(layoutSingleLineText(t).empty()) << h;
    }
}

TEST(SingleLineText, ChineseFallsBackToTheCjkFont) {
    const OdTextLayout layout = layoutSingleLineText(single(U"中文"));
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_GT(layout.glyphs[0].glyph->contours.size(), 1u);
}

// A style with a big font draws the Chinese characters its big font does not give (here: the
// big font file is missing) in the big font's cells, one text height each, so that a line of them
// is as long as the drawing's author saw it; a style without one keeps the fallback's own widths.
TEST(SingleLineText, ChineseForABigFontTakesItsCellWidth) {
    OdFontSet withBigFont = sans();
    withBigFont.bigFontCells = true;
    const double cells = measureText(U"中文字体", withBigFont, 2.0).width;
    EXPECT_NEAR(cells, 4 * 2.0, 0.05 * 8.0);
    EXPECT_GT(measureText(U"中文字体", sans(), 2.0).width, 1.25 * cells);
    // Latin letters of the same text keep the primary font's widths
    EXPECT_DOUBLE_EQ(measureText(U"ab", withBigFont, 2.0).width, measureText(U"ab", sans(), 2.0).width);
}

OdMultiLineText mtext(const char32_t* contents, double width, int attachment) {
    OdMultiLineText t;
    t.contents = contents;
    t.fonts = sans();
    t.height = 1.0;
    t.width = width;
    t.attachment = attachment;
    return t;
}

TEST(MultiLineText, ParagraphsAndWrappingMakeLines) {
    const OdTextLayout one = layoutMultiLineText(mtext(U"AAA BBB CCC", 0, 1));
    const OdTextLayout paragraphs = layoutMultiLineText(mtext(U"AAA\\PBBB\\PCCC", 0, 1));
    const double lineHeight = one.maxCorner.y - one.minCorner.y;
    EXPECT_NEAR(one.maxCorner.y, 0.0, 1e-9);  // top attachment: caps touch the location
    EXPECT_GT(paragraphs.maxCorner.y - paragraphs.minCorner.y, 2.5 * lineHeight);
    const double wordWidth = layoutMultiLineText(mtext(U"AAA", 0, 1)).maxCorner.x;
    const OdTextLayout wrapped = layoutMultiLineText(mtext(U"AAA BBB CCC", wordWidth * 1.5, 1));
    EXPECT_NEAR(wrapped.maxCorner.y - wrapped.minCorner.y, paragraphs.maxCorner.y - paragraphs.minCorner.y, 1e-6);
    EXPECT_LE(wrapped.maxCorner.x, wordWidth * 1.5);

    const OdTextLayout bottomRight = layoutMultiLineText(mtext(U"AAA", 0, 9));
    EXPECT_NEAR(bottomRight.maxCorner.x, 0.0, 1e-9);
}

TEST(MultiLineText, InlineCodesChangeHeightColourAndStack) {
    const OdTextLayout big = layoutMultiLineText(mtext(U"{\\H3x;A}", 0, 7));
    EXPECT_NEAR(big.maxCorner.y, 3.0, 1e-9);
    const OdTextLayout coloured = layoutMultiLineText(mtext(U"A{\\C1;B}C", 0, 1));
    ASSERT_EQ(coloured.glyphs.size(), 3u);
    EXPECT_EQ(coloured.glyphs[0].color.kind, OdTextColor::Kind::kEntity);
    EXPECT_EQ(coloured.glyphs[1].color, (OdTextColor{OdTextColor::Kind::kIndex, 1}));
    EXPECT_EQ(coloured.glyphs[2].color.kind, OdTextColor::Kind::kEntity);
    const OdTextLayout stacked = layoutMultiLineText(mtext(U"1\\S1/2;", 0, 7));
    EXPECT_EQ(stacked.glyphs.size(), 3u);
    EXPECT_EQ(stacked.strokes.size(), 1u);  // the fraction bar
    const OdTextLayout underlined = layoutMultiLineText(mtext(U"\\LAB\\l", 0, 7));
    EXPECT_EQ(underlined.strokes.size(), 2u);
    // unterminated codes and stray braces do not break the text
    EXPECT_FALSE(layoutMultiLineText(mtext(U"}}{\\H", 0, 1)).glyphs.size());
    EXPECT_EQ(layoutMultiLineText(mtext(U"}A{\\fArial|b1;B", 0, 1)).glyphs.size(), 2u);
    // indents far beyond any width still place the text at finite points
    const OdTextLayout farIndent = layoutMultiLineText(mtext(U"\\pi1e308,l1e308;A", 0, 1));
    ASSERT_EQ(farIndent.glyphs.size(), 1u);
    EXPECT_TRUE(std::isfinite(farIndent.glyphs[0].transform.e));
}

TEST(MultiLineText, LinesFollowTheTextDirectionAtEveryAngle) {
    // each glyph of a turned text sits where the upright one's does, turned about the location
    OdMultiLineText upright = mtext(U"AB\\PCD\\PEF", 0, 1);
    upright.location = {5, 7};
    const OdTextLayout reference = layoutMultiLineText(upright);
    ASSERT_EQ(reference.glyphs.size(), 6u);
    for (const double degrees : {30.0, 90.0, 180.0, 270.0}) {
        OdMultiLineText turned = upright;
        turned.rotation = degrees * M_PI / 180;
        const OdTextLayout layout = layoutMultiLineText(turned);
        ASSERT_EQ(layout.glyphs.size(), reference.glyphs.size()) << degrees;
        const OdAffine2d turn = OdAffine2d::translation(-5, -7)
                                    .then(OdAffine2d::rotation(turned.rotation))
                                    .then(OdAffine2d::translation(5, 7));
        for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
            const OdTextPoint expected = turn.apply({reference.glyphs[i].transform.e, reference.glyphs[i].transform.f});
            EXPECT_NEAR(layout.glyphs[i].transform.e, expected.x, 1e-9) << degrees << " glyph " << i;
            EXPECT_NEAR(layout.glyphs[i].transform.f, expected.y, 1e-9) << degrees << " glyph " << i;
        }
    }
}

TEST(FontCache, ArialGetsAFontWithArialsWidths) {
    // Arial's W is 1933/2048 of the em and its i 455/2048; a sans of other metrics (wider
    // narrow letters) would put the ratio well below 4
    for (const char* name : {"arial.ttf", "Arial"}) {
        const auto font = std::string(name).find('.') != std::string::npos
                              ? OdFontCache::instance().font(name, OdFontFileHint::kTrueTypeFontFile, {})
                              : OdFontCache::instance().family(name);
        ASSERT_TRUE(font) << name;
        const OdGlyph* w = font->glyph(U'W');
        const OdGlyph* i = font->glyph(U'i');
        ASSERT_TRUE(w && i && i->advance > 0) << name;
        EXPECT_NEAR(w->advance / i->advance, 1933.0 / 455.0, 0.02) << name;
    }
}

TEST(TextMeasure, WidthGrowsWithTheText) {
    const OdTextSize one = measureText(U"M", sans(), 10.0);
    const OdTextSize two = measureText(U"MM", sans(), 10.0);
    EXPECT_GT(one.width, 0.0);
    EXPECT_NEAR(two.width, 2 * one.width, 1e-9);
    EXPECT_GT(one.height, 10.0);  // cap height plus descent
}

}  // namespace
