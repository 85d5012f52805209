/*
 * Finds, loads and keeps the fonts that texts ask for, and picks the glyph for a character from a
 * style's fonts and their fallbacks. A request goes from the file the finder names, through the
 * name itself, to a fontconfig match; fontSet then fills gaps with stroke fonts and the default
 * font. Results are kept in maps under mutex_, failures included, so a missing font is searched
 * for once. Public methods take the lock themselves, while the loading helpers expect it to be
 * held.
 */
#include "platform/drawingsdk/text/font_cache.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/drawingsdk/text/cell_width_font.h"
#include "platform/drawingsdk/text/font_match.h"
#include "platform/drawingsdk/text/shx_font.h"
#include "platform/drawingsdk/text/stroke_font.h"
#include "platform/drawingsdk/text/truetype_font.h"

namespace {

// Debian's single-stroke fonts (package librecad-data), named after the shape fonts they resemble.
constexpr const char* kStrokeFontFolder = "/usr/share/librecad/fonts";
constexpr const char* kStandardStrokeFont = "standard";

// A dot in a folder name is no extension: "fonts.d/txt" gives an empty string, "fonts.d/TXT.SHX"
// gives "shx".
std::string lowerExtension(const std::string& name) {
    const auto slash = name.find_last_of("/\\");
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Both kinds of slash separate folders, so "C:\Fonts\Arial.ttf" gives "Arial" on any platform.
std::string stem(const std::string& name) {
    const auto slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const auto dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// A style's font or big font named without an extension is a shape font: its file is the .shx one.
std::string withShapeExtension(const std::string& name) {
    return lowerExtension(name).empty() ? name + ".shx" : name;
}

}  // namespace

// Tries the fonts in order of preference and returns null when none has the character.
const OdGlyph* OdFontSet::glyph(char32_t ch) const {
    // ASCII is never taken from the big font, even if that font has glyphs for it.
    if (bigFont && ch >= 0x80)
        if (auto g = bigFont->glyph(ch)) return g;
    if (primary)
        if (auto g = primary->glyph(ch)) return g;
    auto& cache = OdFontCache::instance();
    // From U+2E80 on, where the CJK blocks begin, the CJK font comes before the default font, so
    // that such characters share one face and look. A style with a big font gets them scaled to
    // its cells.
    if (ch >= 0x2E80)
        if (auto cjk = bigFontCells ? cache.cjkCellFont(look()) : cache.cjkFont(look()))
            if (auto g = cjk->glyph(ch)) return g;
    if (auto fallback = cache.defaultFont())
        if (auto g = fallback->glyph(ch)) return g;
    // Gives characters below U+2E80 a chance in the CJK font too, after the default font has
    // failed.
    if (auto cjk = cache.cjkFont(look()))
        if (auto g = cjk->glyph(ch)) return g;
    return nullptr;
}

OdFontLook OdFontSet::look() const {
    const OdFontFaceInfo* face = primary ? primary->faceInfo() : nullptr;
    return face ? face->look : OdFontLook::kSans;
}

// Sets advance in every case, also when it returns null. A no-break space is treated as a space;
// other missing characters become a question mark if some font has one.
const OdGlyph* OdFontSet::glyphOrSubstitute(char32_t ch, double& advance) const {
    const bool space = ch == ' ' || ch == 0xA0;
    const OdGlyph* g = glyph(space ? U' ' : ch);
    if (!g && !space) g = glyph(U'?');
    advance = g ? g->advance : 0.0;
    // A space must move the pen even when its glyph is missing or has no width, so half a text
    // height is used.
    if (advance <= 0.0 && space) advance = 0.5;
    return g;
}

double OdFontSet::descent() const {
    if (primary) return primary->descent();
    const auto fallback = OdFontCache::instance().defaultFont();
    return fallback ? fallback->descent() : 0.25;
}

OdFontCache& OdFontCache::instance() {
    static OdFontCache cache;
    return cache;
}

std::shared_ptr<const OdFont> OdFontCache::loadPath(const std::string& path) {
    // called with mutex_ held
    if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
    std::shared_ptr<const OdFont> font;
    // The extension only decides which loader goes first; apart from lff files, a file that one
    // loader refuses is offered to the other.
    if (lowerExtension(path) == "lff") {
        font = OdStrokeFont::load(path);
    } else if (lowerExtension(path) == "shx") {
        font = OdShxFont::load(path);
        if (!font) font = OdTrueTypeFont::load(path);  // some "shx" names are TrueType files
    } else {
        font = OdTrueTypeFont::load(path);
        if (!font) font = OdShxFont::load(path);
    }
    // A null result is stored as well, so a broken file is not parsed again.
    byPath_[path] = font;
    return font;
}

// Needs mutex_ held, as font, family and defaultFont do before calling it.
std::shared_ptr<const OdFont> OdFontCache::fontconfigMatch(const std::string& pattern) {
    // weighing fontconfig's whole list of substitutes takes a while: once per pattern
    if (auto it = byPattern_.find(pattern); it != byPattern_.end()) return it->second;
    std::shared_ptr<const OdFont> font;
    if (const std::optional<OdFontFace> face = odMatchFontFace(pattern)) font = loadFace(face->file, face->index);
    byPattern_[pattern] = font;
    return font;
}

std::shared_ptr<const OdFont> OdFontCache::loadFace(const std::string& file, int index) {
    // called with mutex_ held
    const std::string key = file + "#" + std::to_string(index);
    if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
    std::shared_ptr<const OdFont> font = OdTrueTypeFont::load(file, index);
    byPath_[key] = font;
    return font;
}

std::shared_ptr<const OdFont> OdFontCache::font(const std::string& name, OdFontFileHint hint,
                                                const OdFontFileFinder& finder) {
    if (name.empty()) return nullptr;
    // The finder runs before the lock is taken, so a slow search does not hold up other threads
    // using the cache.
    std::string path = finder ? finder(name, hint) : std::string();
    std::lock_guard lock(mutex_);
    // The found path is part of the key because different finders can resolve the same name to
    // different files.
    const std::string request = name + "\n" + path;
    if (auto it = byRequest_.find(request); it != byRequest_.end()) return it->second;
    std::shared_ptr<const OdFont> font;
    if (!path.empty() && std::filesystem::is_regular_file(path)) font = loadPath(path);
    if (!font && std::filesystem::is_regular_file(name)) font = loadPath(name);
    // A TrueType file we cannot find is replaced by the installed family of the same name;
    // fontconfig always answers with something, so only names that look like TrueType go there.
    const std::string ext = lowerExtension(name);
    // "arial.ttf" and plain "arial" may be replaced by an installed family, but "txt.shx" may not:
    // it stays null so that fontSet can choose a stroke font.
    if (!font && ext != "shx" && (ext.empty() || ext == "ttf" || ext == "ttc" || ext == "otf"))
        font = fontconfigMatch(stem(name));
    byRequest_[request] = font;
    return font;
}

std::shared_ptr<const OdFont> OdFontCache::family(const std::string& familyName, bool bold, bool italic) {
    std::lock_guard lock(mutex_);
    std::string pattern = familyName;
    if (bold) pattern += ":bold";
    if (italic) pattern += ":italic";
    return fontconfigMatch(pattern);
}

// Takes no lock of its own, since each method it calls locks for itself. primary can still be null
// at the end if there is no default font either.
OdFontSet OdFontCache::fontSet(const std::string& fontFile, const std::string& bigFontFile,
                               const OdFontFileFinder& finder) {
    OdFontSet set;
    // An empty name means txt.shx, and "romans" becomes "romans.shx", so both are handled as shape
    // fonts below.
    const std::string file = fontFile.empty() ? std::string("txt.shx") : withShapeExtension(fontFile);
    const bool shape = lowerExtension(file) == "shx";
    set.primary = font(file, shape ? OdFontFileHint::kFontFile : OdFontFileHint::kTrueTypeFontFile, finder);
    if (!bigFontFile.empty())
        set.bigFont = font(withShapeExtension(bigFontFile), OdFontFileHint::kCompiledShapeFile, finder);
    // Follows the name and not the loaded font: if the big font is missing, its characters still
    // come from the CJK font at cell width.
    set.bigFontCells = !bigFontFile.empty();
    // A missing shape font is first replaced by a stroke font, which is closer to it than the
    // outlines of the default font.
    if (!set.primary && shape) set.primary = strokeFont(file);
    if (!set.primary) set.primary = defaultFont();
    return set;
}

std::shared_ptr<const OdFont> OdFontCache::strokeFont(const std::string& shapeFontName) {
    std::lock_guard lock(mutex_);
    std::string own = stem(shapeFontName);
    std::transform(own.begin(), own.end(), own.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // "ROMANS.SHX" looks for romans.lff first and standard.lff second; null means that neither
    // could be loaded.
    for (const std::string& name : {own, std::string(kStandardStrokeFont)}) {
        const std::string path = std::string(kStrokeFontFolder) + "/" + name + ".lff";
        if (name.empty() || !std::filesystem::is_regular_file(path)) continue;
        if (auto font = loadPath(path)) return font;
    }
    return nullptr;
}

std::shared_ptr<const OdFont> OdFontCache::defaultFont() {
    std::lock_guard lock(mutex_);
    // A separate flag is needed because null is a possible result and must not start the search
    // again.
    if (!defaultTried_) {
        defaultTried_ = true;
        default_ = fontconfigMatch("sans-serif");
    }
    return default_;
}

std::shared_ptr<const OdFont> OdFontCache::cjkCellFont(OdFontLook look) {
    // Must come before the lock, because cjkFont takes mutex_ itself.
    std::shared_ptr<const OdFont> cjk = cjkFont(look);
    std::lock_guard lock(mutex_);
    // The comparison serves as index: 0 for sans, 1 for serif.
    CjkFonts& fonts = cjk_[look == OdFontLook::kSerif];
    // Nothing is stored while there is no CJK font, so the result is then null.
    if (!fonts.cells && cjk) {
        // both looks share the cells of one face when the machine has only one
        const CjkFonts& other = cjk_[look != OdFontLook::kSerif];
        fonts.cells = other.cells && other.font == cjk ? other.cells : std::make_shared<OdCellWidthFont>(cjk);
    }
    return fonts.cells;
}

std::shared_ptr<const OdFont> OdFontCache::cjkFont(OdFontLook look) {
    std::lock_guard lock(mutex_);
    CjkFonts& fonts = cjk_[look == OdFontLook::kSerif];
    if (!fonts.tried) {
        fonts.tried = true;
        fonts.font = findCjkFont(look);
        // A font of the other look is better than none, so both entries can end up with the same
        // font.
        if (!fonts.font) fonts.font = findCjkFont(look == OdFontLook::kSerif ? OdFontLook::kSans : OdFontLook::kSerif);
    }
    return fonts.font;
}

std::shared_ptr<const OdFont> OdFontCache::findCjkFont(OdFontLook look) {
    // called with mutex_ held: fontconfig's first choice for Chinese in the generic family of the
    // look, among the faces that have Chinese characters and are of that look themselves (fontconfig
    // offers a sans face for serif when it has no other)
    const char* pattern = look == OdFontLook::kSerif ? "serif:lang=zh-cn" : "sans-serif:lang=zh-cn";
    for (const OdFontFace& face : odFacesWithCharacter(pattern, U'中')) {
        std::shared_ptr<const OdFont> font = loadFace(face.file, face.index);
        // The loaded font is asked for the glyph and the look itself. Faces refused here stay in
        // byPath_, so a later search for the other look gets them without loading them again.
        if (font && font->glyph(U'中') && font->faceInfo() && font->faceInfo()->look == look) return font;
    }
    return nullptr;
}
