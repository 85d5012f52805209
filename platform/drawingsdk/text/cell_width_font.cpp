/*
 * Copies glyphs from another font on demand, scales their outlines and advance by one factor, and
 * keeps the copies for as long as the font lives.
 */
#include "platform/drawingsdk/text/cell_width_font.h"

#include <cmath>

// The path is read before base is moved from, because the base class is initialised ahead of the
// members.
OdCellWidthFont::OdCellWidthFont(std::shared_ptr<const OdFont> base)
    : OdFont(base->path()), base_(std::move(base)) {
    const OdFontFaceInfo* face = base_->faceInfo();
    // With an em of 1.25 text heights the scale is 0.8, so an advance of 1.25 becomes 1. Without a
    // usable em size the scale stays 1.
    if (face && std::isfinite(face->emSize) && face->emSize > 0) scale_ = 1.0 / face->emSize;
}

const OdGlyph* OdCellWidthFont::glyph(char32_t ch) const {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(ch); it != cache_.end()) return it->second.get();
    OdGlyphPtr scaled;
    if (const OdGlyph* g = base_->glyph(ch)) {
        auto copy = std::make_shared<OdGlyph>();
        copy->filled = g->filled;
        copy->advance = g->advance * scale_;
        copy->contours = g->contours;
        for (auto& contour : copy->contours)
            for (auto& p : contour) p = {p.x * scale_, p.y * scale_};
        scaled = std::move(copy);
    }
    // A character the base font lacks is stored as null, so it is not looked up again.
    cache_.emplace(ch, scaled);
    return scaled.get();
}
