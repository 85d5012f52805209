#pragma once
// Stand-ins for a big font's characters, in the big font's own cells.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/drawingsdk/text/font.h"

// The glyphs of another font scaled so that its em square is one text height, as the cells of a
// big font are: a full-width character taken from a TrueType font for a style's big font is then
// one text height wide like the big font's own, not the TrueType font's em over its cap height.
// Its glyphs are outlines only (no font program), since they no longer have the font's size.
class OdCellWidthFont final : public OdFont {
public:
    explicit OdCellWidthFont(std::shared_ptr<const OdFont> base);

    const OdGlyph* glyph(char32_t ch) const override;
    double descent() const override { return base_->descent() * scale_; }
    bool isShapeFont() const override { return base_->isShapeFont(); }

private:
    std::shared_ptr<const OdFont> base_;
    double scale_ = 1.0;
    mutable std::mutex mutex_;
    mutable std::unordered_map<char32_t, OdGlyphPtr> cache_;
};
