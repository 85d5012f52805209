#pragma once
// What shape fonts and TrueType fonts have in common, so that layout and painting need not
// know which kind a text uses.

#include <string>

#include "platform/drawingsdk/text/glyph.h"

// Whether a face's letters have serifs: a text's CJK fallback takes the look of its Latin face.
// kSans stands for every face not known to have serifs (sans, monospace, script, unknown).
enum class OdFontLook { kSans, kSerif };

// The face a font was loaded from, as outputs that embed fonts (PDF) or name them (SVG) need it.
struct OdFontFaceInfo {
    std::string file;
    long faceIndex = 0;  // face of a collection
    std::string family;
    bool bold = false;
    bool italic = false;
    double emSize = 1.0;  // the em square in text units
    OdFontLook look = OdFontLook::kSans;
};

// One loaded font file. Glyphs are looked up by Unicode code point; a font that lacks a
// character answers null so that the caller can try its fallbacks. Glyphs belong to their font
// and live as long as it does (fonts of OdFontCache live for the whole process).
class OdFont {
public:
    virtual ~OdFont() = default;
    virtual const OdGlyph* glyph(char32_t ch) const = 0;
    // Distance below the baseline reached by descenders, in text units.
    virtual double descent() const = 0;
    virtual bool isShapeFont() const = 0;
    // Null for fonts without glyph programs (shape fonts): their texts can only be drawn.
    virtual const OdFontFaceInfo* faceInfo() const { return nullptr; }
    const std::string& path() const { return path_; }

protected:
    explicit OdFont(std::string path) : path_(std::move(path)) {}

private:
    std::string path_;
};
