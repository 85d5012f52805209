#pragma once
// Fonts found through the host and loaded once per process, and the font sets texts are drawn
// with.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/drawingsdk/text/font.h"

// What a font file is wanted for, as the host's file search is told (its font hints).
enum class OdFontFileHint { kFontFile = 1, kCompiledShapeFile = 2, kTrueTypeFontFile = 3 };

// The host's file search: full path of a font file, or empty when it has none.
using OdFontFileFinder = std::function<std::string(const std::string& name, OdFontFileHint hint)>;

// The fonts a text is drawn with, in the order they are asked for a character.
struct OdFontSet {
    std::shared_ptr<const OdFont> primary;
    std::shared_ptr<const OdFont> bigFont;
    // The style names a big font: characters it does not give (when it is missing, all of them)
    // are drawn in its cells, one text height wide.
    bool bigFontCells = false;
    // The glyph for ch from the set, then from the fallbacks; null only when no font has it.
    const OdGlyph* glyph(char32_t ch) const;
    // As glyph(), with "?" standing in for a missing character; advance is set for spaces too.
    const OdGlyph* glyphOrSubstitute(char32_t ch, double& advance) const;
    // How far descenders reach below the baseline, in text units.
    double descent() const;
    // The look of the primary font, which its CJK fallback takes: serif Latin with Ming (Song)
    // characters, sans Latin with Hei characters, as a style's pair of fonts on Windows would be.
    OdFontLook look() const;
};

// Process-wide cache of loaded fonts, shared by every database and thread.
class OdFontCache {
public:
    static OdFontCache& instance();

    // Finds and loads a font named by a text style or an inline font code: through the finder
    // first, then through fontconfig (TrueType names and family names), else null.
    std::shared_ptr<const OdFont> font(const std::string& name, OdFontFileHint hint, const OdFontFileFinder& finder);
    // A TrueType family by name through fontconfig (for styles that name a family, not a file).
    std::shared_ptr<const OdFont> family(const std::string& familyName, bool bold = false, bool italic = false);
    // The font set for a text style's font file and big font file; a shape font that cannot be
    // found is stood in for by a single-stroke font, other fonts by the sans serif.
    OdFontSet fontSet(const std::string& fontFile, const std::string& bigFontFile, const OdFontFileFinder& finder);

    // The single-stroke font standing in for a missing shape font: the installed one of the same
    // name, else the standard one; null when none is installed.
    std::shared_ptr<const OdFont> strokeFont(const std::string& shapeFontName);
    // Fallbacks: a Latin sans serif, and a CJK font so Chinese text always shows: one of the look
    // asked for where the machine has one, else whichever it has.
    std::shared_ptr<const OdFont> defaultFont();
    std::shared_ptr<const OdFont> cjkFont(OdFontLook look = OdFontLook::kSans);
    // The CJK fallback at a big font's cell width.
    std::shared_ptr<const OdFont> cjkCellFont(OdFontLook look = OdFontLook::kSans);

private:
    OdFontCache() = default;
    std::shared_ptr<const OdFont> loadPath(const std::string& path);
    std::shared_ptr<const OdFont> fontconfigMatch(const std::string& pattern);
    std::shared_ptr<const OdFont> loadFace(const std::string& file, int index);
    std::shared_ptr<const OdFont> findCjkFont(OdFontLook look);

    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const OdFont>> byPath_;
    std::map<std::string, std::shared_ptr<const OdFont>> byRequest_;
    std::map<std::string, std::shared_ptr<const OdFont>> byPattern_;  // fontconfig's answers
    std::shared_ptr<const OdFont> default_;
    bool defaultTried_ = false;
    // the CJK fallbacks, by look
    struct CjkFonts {
        std::shared_ptr<const OdFont> font;
        std::shared_ptr<const OdFont> cells;
        bool tried = false;
    };
    std::array<CjkFonts, 2> cjk_;
};
