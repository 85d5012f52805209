#pragma once
// Single-stroke fonts kept as text (one block per character of polylines with bulges), the
// stand-in for a shape font a drawing names but this machine does not have.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/drawingsdk/text/font.h"

// A text stroke font. A character's block opens with "[hex] c"; each following line is a
// polyline "x,y;x,y,Abulge;…" (a bulge bends the segment that ends at its point) or "Chex",
// which takes over the strokes of another character. Comment lines give the letter and word
// spacing. Coordinates are in the font's units, capitals 9 units tall; glyphs come out in text
// units (capital height 1). Every glyph is read on loading, so lookups need no lock.
class OdStrokeFont final : public OdFont {
public:
    // Null when the file cannot be read or holds no character.
    static std::unique_ptr<OdStrokeFont> load(const std::string& path);
    static std::unique_ptr<OdStrokeFont> parse(std::string path, std::string_view text);

    const OdGlyph* glyph(char32_t ch) const override;
    double descent() const override { return descent_; }
    bool isShapeFont() const override { return true; }

private:
    explicit OdStrokeFont(std::string path) : OdFont(std::move(path)) {}

    std::unordered_map<char32_t, OdGlyph> glyphs_;
    double descent_ = 1.0 / 3.0;
};
