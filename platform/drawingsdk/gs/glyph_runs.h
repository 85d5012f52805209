#pragma once
// Texts kept as text on vector surfaces: glyph runs gathered by the painter and shown with
// their fonts, so that PDF and SVG output keep their texts as text.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drawingsdk/gs/spatial_index.h"
#include "platform/drawingsdk/text/affine2d.h"
#include "platform/drawingsdk/text/font.h"
#include "platform/drawingsdk/text/text_layout.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

// Glyphs of one text that share a font, a colour and a frame, shown with the font itself.
struct OdGsGlyphRun {
    const OdFontFaceInfo* face = nullptr;
    // Glyph text units -> device of the first glyph; every glyph of the run has this linear part.
    OdAffine2d frame;
    std::vector<OdTextPoint> origins;  // device position of each glyph's origin
    std::vector<const OdGlyph*> glyphs;
    std::u32string characters;  // one per glyph
    std::uint32_t rgb = 0;
    std::uint8_t alpha = 255;
};

// Hears of every run in drawing order, in the surface's own coordinates, after it was shown.
class OdGsGlyphRunListener {
public:
    virtual ~OdGsGlyphRunListener() = default;
    virtual void glyphRunShown(const OdGsGlyphRun& run) = 0;
};

// Asks painters on this (vector) surface to keep TrueType texts as text: glyphs shown with their
// fonts (cairo embeds subsets of them in a PDF) instead of filled outlines. Shape fonts stay
// strokes. The listener, when given, must outlive the drawing.
void odgsKeepTextsAsText(cairo_surface_t* surface, OdGsGlyphRunListener* listener = nullptr);

// The painter's side: gathers runs between flushes and shows them.
class OdGsGlyphRunWriter {
public:
    // Null when the context's target did not ask for texts as text.
    static std::unique_ptr<OdGsGlyphRunWriter> forTarget(cairo_t* cr, const OdGsBox& guard);

    // Takes a glyph placed on the device; false when it has no usable font program and must be drawn.
    bool add(const OdPlacedGlyph& placed, const OdAffine2d& toDevice, std::uint32_t rgb, std::uint8_t alpha);
    // Runs never reach across texts.
    void endText() { open_ = false; }
    std::size_t pending() const { return runs_.size(); }
    void show(cairo_t* cr);

private:
    explicit OdGsGlyphRunWriter(OdGsGlyphRunListener* listener, const OdGsBox& guard)
        : listener_(listener), guard_(guard) {}
    void fillOutlines(cairo_t* cr, const OdGsGlyphRun& run);
    cairo_font_face_t* face(const OdFontFaceInfo& info);

    OdGsGlyphRunListener* listener_;
    OdGsBox guard_;
    std::vector<OdGsGlyphRun> runs_;
    bool open_ = false;
    std::unordered_map<const OdFontFaceInfo*, cairo_font_face_t*> faces_;  // looked up once per painter
};
