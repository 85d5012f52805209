#pragma once

#include <memory>
#include <vector>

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
};

using OdGlyphPtr = std::shared_ptr<const OdGlyph>;
