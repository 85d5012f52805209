#pragma once
// Text layout: single-line and multi-line texts turned into placed glyphs and strokes in the
// text's own plane.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_mtext_columns.h"
#include "platform/drawingsdk/text/font_cache.h"
#include "platform/drawingsdk/text/affine2d.h"
#include "platform/drawingsdk/text/glyph.h"

// Colour of a piece of text: the entity's own, or one given inline in a multi-line text.
struct OdTextColor {
    enum class Kind : std::uint8_t { kEntity, kIndex, kTrueColor };
    Kind kind = Kind::kEntity;
    std::uint32_t value = 0;  // colour index, or 0xRRGGBB
    bool operator==(const OdTextColor&) const = default;
};

// Spaces are placed too (their glyphs have no contours), so that outputs keeping texts as text
// get them back.
struct OdPlacedGlyph {
    const OdGlyph* glyph = nullptr;  // owned by its font
    OdAffine2d transform;            // glyph text units -> the text's plane
    OdTextColor color;
    char32_t character = 0;  // what the text says here (a missing character's stand-in shows "?")
};

struct OdTextStroke {  // underline, overline, strike-through and fraction bars
    OdTextPoint from, to;
    OdTextColor color;
};

// A laid-out text in its own plane (object coordinates of the entity, z left to the caller).
struct OdTextLayout {
    std::vector<OdPlacedGlyph> glyphs;
    std::vector<OdTextStroke> strokes;
    // Box of the character cells, descenders included; empty when there is nothing to show.
    OdTextPoint minCorner{1e300, 1e300}, maxCorner{-1e300, -1e300};
    double lineHeight = 0.0;  // the largest character height, for "is it below a pixel" tests
    // Multi-line texts: the rectangles the text fills, each column's width by its height (one
    // for a text without columns), as its background mask and its frame cover them; corners in
    // the text's plane, counter-clockwise from the bottom left.
    std::vector<std::array<OdTextPoint, 4>> frames;
    bool empty() const { return minCorner.x > maxCorner.x; }
    void addBox(const OdAffine2d& t, double x0, double y0, double x1, double y1);
};

// Alignment of a single-line text; the values are the drawing format's alignment codes.
enum class OdTextHorizontalMode { kLeft = 0, kCenter = 1, kRight = 2, kAligned = 3, kMiddle = 4, kFit = 5 };
enum class OdTextVerticalMode { kBaseline = 0, kBottom = 1, kMiddle = 2, kTop = 3 };

struct OdSingleLineText {
    std::u32string text;  // raw: %% codes and \U+ escapes are decoded here
    OdFontSet fonts;
    double height = 1.0;
    double widthFactor = 1.0;
    double oblique = 0.0;   // radians
    double rotation = 0.0;  // radians
    OdTextHorizontalMode horizontalMode = OdTextHorizontalMode::kLeft;
    OdTextVerticalMode verticalMode = OdTextVerticalMode::kBaseline;
    OdTextPoint position;  // first alignment point
    OdTextPoint alignmentPoint;
    bool backward = false;
    bool upsideDown = false;
};

// Resolves an inline font code of a multi-line text (\F file or \f family) to fonts.
using OdInlineFontResolver =
    std::function<OdFontSet(const std::string& name, bool trueTypeFamily, bool bold, bool italic)>;

struct OdMultiLineText {
    std::u32string contents;
    OdFontSet fonts;
    double height = 1.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    double rotation = 0.0;
    double width = 0.0;  // reference width; 0 means no wrapping
    int attachment = 1;  // 1 top left ... 9 bottom right
    double lineSpacingFactor = 1.0;
    OdTextPoint location;
    OdInlineFontResolver fontResolver;
    OdDbMTextColumns columns;  // none: one column of the reference width
    // Written top to bottom: each line a column of stacked characters, as long as the reference
    // width at most, the columns side by side from the location's side (columns are ignored).
    bool topToBottom = false;
};

// Frame of one glyph: text units scaled by height and width factor, slanted, moved to (x, y).
OdAffine2d glyphFrame(double height, double widthFactor, double oblique, double x, double y);

// Without glyphs the layout gives only the box, the line height and the strokes, exactly as the
// full layout gives them: for texts drawn as bars until they are seen large enough to read.
OdTextLayout layoutSingleLineText(const OdSingleLineText& text, bool placeGlyphs = true);
OdTextLayout layoutMultiLineText(const OdMultiLineText& text);

// Turns the %% codes and \U+XXXX escapes of a single-line text into characters; underline,
// overline and strike toggles are returned as private-use markers U+E001..U+E003.
std::u32string decodeSpecialCharacters(const std::u32string& text);

// Width and height of a plain string at a height, for labels measured before they are drawn.
struct OdTextSize {
    double width = 0.0;
    double height = 0.0;
};
OdTextSize measureText(const std::u32string& text, const OdFontSet& fonts, double height, double widthFactor = 1.0);
