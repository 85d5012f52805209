#pragma once
// TrueType and OpenType fonts, through FreeType.

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/drawingsdk/text/font.h"

// A TrueType/OpenType font read through FreeType. Outlines are flattened once per glyph and
// cached; the font is safe to share between threads.
class OdTrueTypeFont final : public OdFont {
public:
    // faceIndex picks a face of a collection (.ttc). Returns null when FreeType cannot read it.
    static std::unique_ptr<OdTrueTypeFont> load(const std::string& path, long faceIndex = 0);
    ~OdTrueTypeFont() override;

    const OdGlyph* glyph(char32_t ch) const override;
    double descent() const override { return descent_; }
    bool isShapeFont() const override { return false; }
    const OdFontFaceInfo* faceInfo() const override { return &faceInfo_; }

private:
    struct Face;
    OdTrueTypeFont(std::string path, long faceIndex, std::unique_ptr<Face> face);

    std::unique_ptr<Face> face_;
    double unitsToText_ = 1.0;
    double descent_ = 0.25;
    OdFontFaceInfo faceInfo_;
    const OdGlyph* load(char32_t ch) const;

    mutable std::mutex mutex_;
    mutable std::unordered_map<char32_t, OdGlyphPtr> cache_;
    // printable ASCII, loaded up front: read without a lock by every thread
    std::array<const OdGlyph*, 128> ascii_{};
};
