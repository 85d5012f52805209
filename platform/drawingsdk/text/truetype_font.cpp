/*
 * Opens a font face through FreeType and turns its characters into polygons scaled so that a
 * capital letter is one unit tall. The static load opens the face and hands it to the constructor,
 * which works out the scale and then fills the ASCII table through the per-character load. That
 * order matters, since a glyph is scaled once, when it is made, and then kept. Characters outside
 * ASCII go through the same load when first asked for, with OutlineSink collecting their flattened
 * curves.
 */
#include "platform/drawingsdk/text/truetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/drawingsdk/text/font_match.h"

namespace {

FT_Library sharedLibrary() {
    // Set up once, on first use, and kept for the life of the process. If FreeType fails to start,
    // the null stays and each later load of a font returns null.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) return static_cast<FT_Library>(nullptr);
        return lib;
    }();
    return library;
}

// Flattens FreeType's outline into polygons in font units.
struct OutlineSink {
    std::vector<std::vector<OdTextPoint>> contours;
    OdTextPoint last;
    double tolerance = 1.0;

    static OdTextPoint pt(const FT_Vector* v) { return {double(v->x), double(v->y)}; }

    // Takes the summed length of a curve's control legs and returns the number of straight pieces.
    // With 2048 units to the em the tolerance is 5.12, so two legs of 100 units give sqrt(200 /
    // 5.12) = 6.25, rounded up to 7. The lower bound of 1 keeps the end point of a zero-length
    // curve and the division by n valid.
    int segments(double a, double b) const {
        const int n = int(std::ceil(std::sqrt((a + b) / tolerance)));
        return std::clamp(n, 1, 16);
    }

    static int moveTo(const FT_Vector* to, void* user) {
        auto* self = static_cast<OutlineSink*>(user);
        self->last = pt(to);
        self->contours.push_back({self->last});
        // Zero tells FreeType to go on; another value would stop the decomposition halfway through
        // the glyph.
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user) {
        auto* self = static_cast<OutlineSink*>(user);
        self->last = pt(to);
        if (self->contours.empty()) self->contours.emplace_back();
        self->contours.back().push_back(self->last);
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* self = static_cast<OutlineSink*>(user);
        const OdTextPoint p0 = self->last, p1 = pt(control), p2 = pt(to);
        const int n = self->segments(std::hypot(p1.x - p0.x, p1.y - p0.y), std::hypot(p2.x - p1.x, p2.y - p1.y));
        if (self->contours.empty()) self->contours.emplace_back();
        // Starts at 1 because the curve's first point is already in the contour as the end of the
        // previous piece; at i = n the weights leave exactly the end point.
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            self->contours.back().push_back(
                {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
        }
        self->last = p2;
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* self = static_cast<OutlineSink*>(user);
        const OdTextPoint p0 = self->last, p1 = pt(c1), p2 = pt(c2), p3 = pt(to);
        // The three legs of the control polygon go in as two arguments, which is enough because
        // segments only uses their sum.
        const int n = self->segments(std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y),
                                     std::hypot(p3.x - p2.x, p3.y - p2.y));
        if (self->contours.empty()) self->contours.emplace_back();
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            self->contours.back().push_back(
                {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
        self->last = p3;
        return 0;
    }
};

// What a face's OS/2 table says of its serifs: its IBM family class where that names one, else
// the PANOSE serif style of a Latin text face; nothing when both are unset or say neither.
std::optional<OdFontLook> tableLook(const TT_OS2* os2) {
    if (!os2 || os2->version == 0xFFFF) return std::nullopt;  // FreeType's mark of a face without one
    // The class is the high byte and the subclass the low one: 0x0805 gives 8, a sans.
    const int familyClass = os2->sFamilyClass >> 8;
    if ((familyClass >= 1 && familyClass <= 5) || familyClass == 7) return OdFontLook::kSerif;  // oldstyle .. freeform
    if (familyClass == 8) return OdFontLook::kSans;
    constexpr int kLatinText = 2;
    // The second PANOSE digit describes serifs only when the first one says Latin text. Digits 0
    // and 1 of the serif style fall through to no answer.
    if (os2->panose[0] == kLatinText) {
        const int serifStyle = os2->panose[1];
        if (serifStyle >= 2 && serifStyle <= 10) return OdFontLook::kSerif;  // cove .. triangle
        if (serifStyle >= 11 && serifStyle <= 15) return OdFontLook::kSans;  // normal sans .. rounded
    }
    return std::nullopt;
}

}  // namespace

struct OdTrueTypeFont::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

std::unique_ptr<OdTrueTypeFont> OdTrueTypeFont::load(const std::string& path, long faceIndex) {
    static std::mutex libraryMutex;  // FT_New_Face and FT_Done_Face share the library
    FT_Library library = sharedLibrary();
    if (!library) return nullptr;
    auto face = std::make_unique<Face>();
    {
        std::lock_guard lock(libraryMutex);
        if (FT_New_Face(library, path.c_str(), faceIndex, &face->face) != 0) return nullptr;
    }
    // A face with bitmaps only has no outlines to flatten. Returning here also closes it, as the
    // Face holder owns it by now.
    if (!FT_IS_SCALABLE(face->face)) return nullptr;
    // Characters are looked up by their Unicode code point, so this has to come before the
    // constructor, which already loads the ASCII glyphs.
    FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<OdTrueTypeFont>(new OdTrueTypeFont(path, faceIndex, std::move(face)));
}

OdTrueTypeFont::OdTrueTypeFont(std::string path, long faceIndex, std::unique_ptr<Face> face)
    : OdFont(std::move(path)), face_(std::move(face)) {
    FT_Face f = face_->face;
    double capHeight = 0.0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    // The table carries a capital height only from version 2 on. Without a positive one the height
    // of the letter H is measured, and failing that 0.7 of the em is taken, so the division below
    // never meets zero.
    if (os2 && os2->version >= 2) capHeight = os2->sCapHeight;
    if (capHeight <= 0.0 && FT_Load_Char(f, 'H', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
        capHeight = double(f->glyph->metrics.height);
    if (capHeight <= 0.0) capHeight = f->units_per_EM * 0.7;
    // With capitals 1466 units tall in an em of 2048, a unit becomes 1/1466 and emSize about 1.40.
    unitsToText_ = 1.0 / capHeight;
    // FreeType normally gives the descender as a negative number; the depth is kept positive.
    descent_ = std::abs(double(f->descender)) * unitsToText_;
    faceInfo_.file = this->path();
    faceInfo_.faceIndex = faceIndex;
    if (f->family_name) faceInfo_.family = f->family_name;
    faceInfo_.bold = (f->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    faceInfo_.italic = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    faceInfo_.emSize = f->units_per_EM * unitsToText_;
    // Serifs where either the face's own table or fontconfig's configuration says so: each misses
    // some (the URW faces' tables are empty, CJK faces' PANOSE often says sans for a Ming face,
    // and fontconfig files the families it does not know under sans-serif).
    if (tableLook(os2) == OdFontLook::kSerif ||
        (!faceInfo_.family.empty() && odFamilyLook(faceInfo_.family) == OdFontLook::kSerif))
        faceInfo_.look = OdFontLook::kSerif;
    // Needs unitsToText_ to be final. The table is not written after construction, which is what
    // lets glyph read it without the lock. Control codes and 0x7F stay null.
    for (char32_t ch = 0x20; ch < 0x7F; ++ch) ascii_[ch] = load(ch);
}

OdTrueTypeFont::~OdTrueTypeFont() = default;

const OdGlyph* OdTrueTypeFont::glyph(char32_t ch) const {
    if (ch < ascii_.size()) return ascii_[ch];
    return load(ch);
}

const OdGlyph* OdTrueTypeFont::load(char32_t ch) const {
    // Guards the cache and also the face, whose single glyph slot is overwritten by each
    // FT_Load_Glyph.
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(ch); it != cache_.end()) return it->second.get();
    OdGlyphPtr result;
    FT_Face f = face_->face;
    // Index 0 is the font's missing-glyph shape; it is reported as null rather than drawn.
    const FT_UInt index = FT_Get_Char_Index(f, ch);
    if (index != 0 && FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        OutlineSink sink;
        sink.tolerance = f->units_per_EM / 400.0;
        // The zeroed shift and delta leave the coordinates in plain font units.
        FT_Outline_Funcs funcs{};
        funcs.move_to = &OutlineSink::moveTo;
        funcs.line_to = &OutlineSink::lineTo;
        funcs.conic_to = &OutlineSink::conicTo;
        funcs.cubic_to = &OutlineSink::cubicTo;
        FT_Outline_Decompose(&f->glyph->outline, &funcs, &sink);
        auto g = std::make_shared<OdGlyph>();
        g->filled = true;
        g->font = this;
        g->glyphIndex = index;
        // A space has no contours but still gets a glyph, since its advance is needed.
        g->advance = f->glyph->metrics.horiAdvance * unitsToText_;
        for (auto& contour : sink.contours) {
            if (contour.size() < 2) continue;
            for (auto& p : contour) p = {p.x * unitsToText_, p.y * unitsToText_};
            g->contours.push_back(std::move(contour));
        }
        result = std::move(g);
    }
    // Null results are stored too, so a character the font lacks is looked up only once. Entries
    // are not removed, so the returned pointer stays valid as long as the font.
    cache_.emplace(ch, result);
    return result.get();
}
