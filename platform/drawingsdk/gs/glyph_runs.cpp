/*
 * Gathers placed glyphs into runs sharing font, colour, opacity and linear transform, and shows
 * them through cairo together with their characters. odgsKeepTextsAsText marks a surface, and
 * forTarget hands out a writer only when it finds that mark. Glyphs then pass through add, which
 * extends the last run or starts another, until show draws the gathered runs in order and empties
 * the list. A run whose scaled font cannot be made is filled from its contours instead. Runs hold
 * plain pointers to glyphs and font infos, so those must stay alive until show returns.
 */
#include "platform/drawingsdk/gs/glyph_runs.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>
#include <mutex>

#include "platform/drawingsdk/rx/utf8.h"

namespace {

// Above this a glyph is bigger than the area painters draw in; the outline path drops it.
constexpr double kMaxEmPixels = 16384.0;

// cairo tells user data keys apart by their address, so the content is irrelevant, but setter and
// getter must use this same object.
const cairo_user_data_key_t kTextsAsTextKey{};

// The wrapper lets a surface marked without a listener still differ from an unmarked one: the
// request is non-null even when the listener is null.
struct Request {
    OdGsGlyphRunListener* listener = nullptr;
};

// cairo's faces for our font files, opened by cairo itself so that its use of FreeType never
// meets ours; kept for the process like the fonts. Null for files cairo cannot use.
cairo_font_face_t* cairoFace(const OdFontFaceInfo& info) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, long>, cairo_font_face_t*> faces;
    // Held during the probe as well, so two threads asking for the same file cannot both open it.
    std::lock_guard lock(mutex);
    const auto key = std::make_pair(info.file, info.faceIndex);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    cairo_font_face_t* face = nullptr;
    if (FcPattern* pattern = FcPatternCreate()) {
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(info.file.c_str()));
        FcPatternAddInteger(pattern, FC_INDEX, int(info.faceIndex));
        face = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        // the file is only read when a size is made: try one now
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_scaled_font_t* probe = cairo_scaled_font_create(face, &identity, &identity, options);
        const bool usable = cairo_scaled_font_status(probe) == CAIRO_STATUS_SUCCESS;
        cairo_scaled_font_destroy(probe);
        cairo_font_options_destroy(options);
        if (!usable) {
            cairo_font_face_destroy(face);
            face = nullptr;
        }
    }
    // A failure is stored as null too, so an unusable file is probed only once.
    faces[key] = face;
    return face;
}

// Compares only a, b, c and d; the translation may differ, as it does from glyph to glyph. The
// tolerance grows with p: for a = d = 10 and b = c = 0 it is 1e-9 * 20 = 2e-8.
bool sameLinear(const OdAffine2d& p, const OdAffine2d& q) {
    const double tolerance = 1e-9 * (std::abs(p.a) + std::abs(p.b) + std::abs(p.c) + std::abs(p.d));
    return std::abs(p.a - q.a) <= tolerance && std::abs(p.b - q.b) <= tolerance && std::abs(p.c - q.c) <= tolerance &&
           std::abs(p.d - q.d) <= tolerance;
}

OdAffine2d toAffine(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

}  // namespace

// The surface owns the request and deletes it when it is destroyed or marked again. If cairo
// refuses the data it takes no ownership, so the request is deleted here.
void odgsKeepTextsAsText(cairo_surface_t* surface, OdGsGlyphRunListener* listener) {
    auto* request = new Request{listener};
    if (cairo_surface_set_user_data(surface, &kTextsAsTextKey, request,
                                    [](void* data) { delete static_cast<Request*>(data); }) != CAIRO_STATUS_SUCCESS)
        delete request;
}

std::unique_ptr<OdGsGlyphRunWriter> OdGsGlyphRunWriter::forTarget(cairo_t* cr, const OdGsBox& guard) {
    const auto* request =
        static_cast<const Request*>(cairo_surface_get_user_data(cairo_get_target(cr), &kTextsAsTextKey));
    if (!request) return nullptr;
    // std::make_unique could not reach the private constructor.
    return std::unique_ptr<OdGsGlyphRunWriter>(new OdGsGlyphRunWriter(request->listener, guard));
}

// True means the glyph is dealt with, even when it was dropped for its position; only on false
// does the caller have to draw it.
bool OdGsGlyphRunWriter::add(const OdPlacedGlyph& placed, const OdAffine2d& m, std::uint32_t rgb, std::uint8_t alpha) {
    const OdGlyph* glyph = placed.glyph;
    const OdFontFaceInfo* info = glyph && glyph->font ? glyph->font->faceInfo() : nullptr;
    if (!info) return false;
    const double det = m.a * m.d - m.b * m.c;
    const double em = m.scale() * info->emSize;
    // A flattened or non-finite transform cannot make a cairo font. The finite tests are needed
    // because a NaN would pass both comparisons after them. face comes last, so a font file is
    // opened only for a glyph that passed the rest.
    if (!std::isfinite(det) || !std::isfinite(em) || std::abs(det) < 1e-12 || em > kMaxEmPixels || !face(*info))
        return false;
    const OdTextPoint origin{m.e, m.f};
    // Written as a negated "inside" test so that a NaN origin is dropped as well.
    if (!(origin.x >= guard_.minX && origin.x <= guard_.maxX && origin.y >= guard_.minY && origin.y <= guard_.maxY))
        return true;  // far outside the page, as outlines would be dropped
    // Only the last run can grow, which keeps the drawing order: red, blue, red glyphs make three
    // runs, not two.
    if (!open_ || runs_.empty() || runs_.back().face != info || runs_.back().rgb != rgb ||
        runs_.back().alpha != alpha || !sameLinear(runs_.back().frame, m)) {
        runs_.push_back({info, m, {}, {}, {}, rgb, alpha});
        open_ = true;
    }
    OdGsGlyphRun& run = runs_.back();
    run.origins.push_back(origin);
    run.glyphs.push_back(glyph);
    // Every glyph needs a character for its cluster in show; a glyph without one gets the
    // replacement character.
    run.characters.push_back(placed.character ? placed.character : U'\uFFFD');
    return true;
}

// Keyed by the address of the info, so infos must not move while the writer lives. Nulls are
// remembered too, and repeated glyphs avoid the lock in cairoFace.
cairo_font_face_t* OdGsGlyphRunWriter::face(const OdFontFaceInfo& info) {
    auto [it, added] = faces_.try_emplace(&info, nullptr);
    if (added) it->second = cairoFace(info);
    return it->second;
}

// Uses the source colour show has already set. All contours go into one path and one fill, so
// overlapping glyphs of a translucent run do not darken each other.
void OdGsGlyphRunWriter::fillOutlines(cairo_t* cr, const OdGsGlyphRun& run) {
    cairo_new_path(cr);
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
        OdAffine2d m = run.frame;
        m.e = run.origins[i].x;
        m.f = run.origins[i].y;
        for (const auto& contour : run.glyphs[i]->contours) {
            bool first = true;
            for (const auto& p : contour) {
                const OdTextPoint q = m.apply(p);
                if (first)
                    cairo_move_to(cr, q.x, q.y);
                else
                    cairo_line_to(cr, q.x, q.y);
                first = false;
            }
            cairo_close_path(cr);
        }
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

void OdGsGlyphRunWriter::show(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting, shapes and metrics are not fitted to the pixel grid, so glyphs keep the
    // form and places the layout gave them.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    const OdAffine2d toSurface = toAffine(ctm);
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string utf8;
    for (OdGsGlyphRun& run : runs_) {
        const double r = ((run.rgb >> 16) & 0xFF) / 255.0, g = ((run.rgb >> 8) & 0xFF) / 255.0,
                     b = (run.rgb & 0xFF) / 255.0;
        if (run.alpha == 255)
            cairo_set_source_rgb(cr, r, g, b);
        else
            cairo_set_source_rgba(cr, r, g, b, run.alpha / 255.0);
        // font space is the em square with y down; glyph text units have y up
        const double em = run.face->emSize;
        cairo_matrix_t fontMatrix;
        // With a = 0.01, d = -0.01, b = c = 0 and em = 1000 this gives xx = 10 and yy = 10, an
        // upright font of 10 units. The translation stays zero because each glyph brings its own
        // origin.
        cairo_matrix_init(&fontMatrix, run.frame.a * em, run.frame.b * em, -run.frame.c * em, -run.frame.d * em, 0, 0);
        cairo_scaled_font_t* font = cairo_scaled_font_create(face(*run.face), &fontMatrix, &ctm, options);
        if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
            cairo_scaled_font_destroy(font);
            fillOutlines(cr, run);
            continue;
        }
        cairo_set_scaled_font(cr, font);
        glyphs.clear();
        clusters.clear();
        utf8.clear();
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            glyphs.push_back({run.glyphs[i]->glyphIndex, run.origins[i].x, run.origins[i].y});
            const std::size_t before = utf8.size();
            odAppendUtf8(utf8, run.characters[i]);
            // One cluster per glyph, holding its byte count: "A" gives {1, 1}, U+00E9 gives {2,
            // 1}. cairo requires the clusters to add up to exactly the whole text and all glyphs.
            clusters.push_back({int(utf8.size() - before), 1});
        }
        cairo_show_text_glyphs(cr, utf8.data(), int(utf8.size()), glyphs.data(), int(glyphs.size()), clusters.data(),
                               int(clusters.size()), cairo_text_cluster_flags_t(0));
        cairo_scaled_font_destroy(font);
        if (listener_) {
            // Only after drawing: cairo applied the context's matrix itself, and converting
            // earlier would apply it twice. The run can be changed in place because the list is
            // cleared below.
            run.frame = run.frame.then(toSurface);
            for (auto& p : run.origins) p = toSurface.apply(p);
            listener_->glyphRunShown(run);
        }
    }
    cairo_font_options_destroy(options);
    runs_.clear();
    open_ = false;
}
