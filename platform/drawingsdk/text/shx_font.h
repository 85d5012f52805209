#pragma once
// Compiled shape fonts, the stroke fonts drawings name in their text styles.

#include <cstdint>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/drawingsdk/text/font.h"

// A compiled shape font: a normal shape font (one byte per character), a big font (double-byte
// characters of an East Asian code page) or a Unicode font. Glyphs are strokes made from the
// shape bytes; each is decoded once on first use.
class OdShxFont final : public OdFont {
public:
    enum class Kind { kShapes, kBigFont, kUnifont };

    // Reads the whole file; null when it is not a shape font or its index is damaged.
    static std::unique_ptr<OdShxFont> load(const std::string& path);
    static std::unique_ptr<OdShxFont> parse(std::string path, std::vector<std::uint8_t> data);

    Kind kind() const { return kind_; }
    // Looks up a character by Unicode for shape and Unicode fonts; for a big font the code point
    // is converted to the code page given by setCodePage first (GBK by default).
    const OdGlyph* glyph(char32_t ch) const override;
    // The glyph of a shape number as stored (for big fonts: lead byte << 8 | trail byte).
    const OdGlyph* shapeGlyph(std::uint32_t shapeNumber) const;
    double descent() const override { return below_ / above_; }
    bool isShapeFont() const override { return true; }
    void setCodePage(std::string codePage) { codePage_ = std::move(codePage); }

private:
    explicit OdShxFont(std::string path) : OdFont(std::move(path)) {}
    bool readShapes(std::size_t pos);
    bool readBigFont(std::size_t pos);
    bool readUnifont(std::size_t pos);
    void readFontInfo(std::string_view bytes);
    // Both under mutex_: a shape's glyph, and a subshape's from the cache or decoded into it.
    OdGlyphPtr decode(std::uint32_t shapeNumber, int depth) const;
    OdGlyphPtr subshape(std::uint32_t shapeNumber, int depth) const;

    Kind kind_ = Kind::kShapes;
    std::vector<std::uint8_t> data_;
    // shape number -> (offset, length) of its definition in data_, the name already skipped
    std::unordered_map<std::uint32_t, std::pair<std::size_t, std::size_t>> shapes_;
    double above_ = 1.0;
    double below_ = 0.0;
    std::string codePage_ = "GBK";
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::uint32_t, OdGlyphPtr> cache_;
    mutable std::size_t commands_ = 0;  // carried out for the glyph being decoded
    // single-byte characters, decoded up front: read without a lock by every thread
    std::array<const OdGlyph*, 128> ascii_{};
};
