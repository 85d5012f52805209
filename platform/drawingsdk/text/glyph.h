#pragma once
// Glyphs: the outlines or strokes of one character in text units, the one form every kind of
// font gives.

#include <cstdint>
#include <memory>
#include <vector>

class OdFont;

// Glyph outlines in text units: the font's reference height (cap height of a TrueType font,
// the "above" value of a shape font) is 1.0, the baseline is y = 0.
struct OdTextPoint {
    double x = 0.0;
    double y = 0.0;
};

struct OdGlyph {
    std::vector<std::vector<OdTextPoint>> contours;
    double advance = 0.0;
    // TrueType outlines are filled areas; shape-font glyphs are strokes.
    bool filled = false;
    // The font program the outline came from, for outputs that keep texts as text: set by fonts
    // that have one (TrueType), null for shape fonts.
    const OdFont* font = nullptr;
    std::uint32_t glyphIndex = 0;
};

using OdGlyphPtr = std::shared_ptr<const OdGlyph>;
