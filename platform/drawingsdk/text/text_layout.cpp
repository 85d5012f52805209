/*
 * Lays out a single-line text in two passes. The first decodes the escapes and gives each
 * character a pen position in text units; the second places the cells, once the total width has
 * settled the anchor, the offsets and any stretching. Glyphs, strokes and the box all go through
 * the same final transform, so they stay together when the text is mirrored or turned. measureText
 * runs the same layout without rotation and reads its box.
 */
#include "platform/drawingsdk/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/drawingsdk/text/text_escapes.h"

namespace {

// Applied to the raw text. Decoding does not lengthen it, so the limit holds for the items as
// well.
constexpr std::size_t kMaxCharacters = 1u << 20;
constexpr double kMaxTan = 10.0;  // obliquing beyond ~84 degrees is clamped

bool usable(double v) { return std::isfinite(v); }

bool isSpace(char32_t ch) { return ch == ' ' || ch == 0xA0 || ch == 0x3000; }

struct GlyphInfo {
    const OdGlyph* glyph = nullptr;
    double advance = 0.0;
};

// The advance comes back through the reference. The glyph can be null, and the character then
// still takes up its advance.
GlyphInfo lookup(const OdFontSet& fonts, char32_t ch) {
    GlyphInfo info;
    info.glyph = fonts.glyphOrSubstitute(ch, info.advance);
    return info;
}

}  // namespace

// The slant depends on the height and not on the width factor: at height 2 and 45 degrees, the top
// of a capital moves 2 to the right however wide the letters are.
OdAffine2d glyphFrame(double height, double widthFactor, double oblique, double x, double y) {
    const double t = std::clamp(std::tan(oblique), -kMaxTan, kMaxTan);
    return {height * widthFactor, 0, height * t, height, x, y};
}

// This transform is applied first and n second, so the order matters. Moving by (1,0) and then
// turning by 90 degrees takes the origin to (0,1); the other way round it ends at (1,0).
OdAffine2d OdAffine2d::then(const OdAffine2d& n) const {
    return {n.a * a + n.c * b, n.b * a + n.d * b,       n.a * c + n.c * d,
            n.b * c + n.d * d, n.a * e + n.c * f + n.e, n.b * e + n.d * f + n.f};
}

// A flattened or non-finite transform cannot be undone, so a default-constructed one is returned
// and the caller gets no sign of it.
OdAffine2d OdAffine2d::inverse() const {
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::abs(det) < 1e-300) return {};
    return {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}

// Square root of the area factor: 2 across and 8 up give 4. Mirroring does not change it.
double OdAffine2d::scale() const { return std::sqrt(std::abs(a * d - b * c)); }

OdAffine2d OdAffine2d::rotation(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c, s, -s, c, 0, 0};
}

// All four corners are needed, as any of them can be the outermost once the text is turned. The
// box starts inside out, so the first corner sets both of its ends.
void OdTextLayout::addBox(const OdAffine2d& t, double x0, double y0, double x1, double y1) {
    for (const OdTextPoint corner :
         {OdTextPoint{x0, y0}, OdTextPoint{x1, y0}, OdTextPoint{x0, y1}, OdTextPoint{x1, y1}}) {
        const OdTextPoint p = t.apply(corner);
        minCorner = {std::min(minCorner.x, p.x), std::min(minCorner.y, p.y)};
        maxCorner = {std::max(maxCorner.x, p.x), std::max(maxCorner.y, p.y)};
    }
}

OdTextLayout layoutSingleLineText(const OdSingleLineText& in, bool placeGlyphs) {
    OdTextLayout out;
    double height = in.height, widthFactor = in.widthFactor > 0 ? in.widthFactor : 1.0;
    if (!usable(height) || height <= 0 || !usable(widthFactor) || !usable(in.rotation) || !usable(in.position.x) ||
        !usable(in.position.y))
        return out;
    const std::u32string text =
        decodeSpecialCharacters(in.text.size() > kMaxCharacters ? in.text.substr(0, kMaxCharacters) : in.text);
    // Pen positions in text units (height 1, width factor 1).
    struct Item {
        GlyphInfo info;
        char32_t ch;
        double x;
        bool underline, overline, strike;
    };
    std::vector<Item> items;
    items.reserve(text.size());
    double pen = 0.0;
    bool underline = false, overline = false, strike = false;
    for (char32_t ch : text) {
        // Toggles take no room; the characters after them record the state they were met in.
        if (ch == kUnderlineToggle) {
            underline = !underline;
            continue;
        }
        if (ch == kOverlineToggle) {
            overline = !overline;
            continue;
        }
        if (ch == kStrikeToggle) {
            strike = !strike;
            continue;
        }
        Item item{lookup(in.fonts, ch), ch, pen, underline, overline, strike};
        pen += item.info.advance;
        items.push_back(std::move(item));
    }
    // A text of nothing but toggles ends here too, with a layout that counts as empty.
    if (items.empty()) return out;
    const double descent = in.fonts.descent();

    OdTextPoint anchor = in.position;
    double rotation = in.rotation;
    double x0 = 0.0, y0 = 0.0;
    using H = OdTextHorizontalMode;
    using V = OdTextVerticalMode;
    const H h = in.horizontalMode;
    const V v = in.verticalMode;
    const bool fitted = h == H::kAligned || h == H::kFit;
    const double naturalWidth = pen * height * widthFactor;
    // When the text has no width or the two points coincide, nothing is stretched and the given
    // rotation stays.
    if (fitted && naturalWidth > 0) {
        const double dx = in.alignmentPoint.x - in.position.x, dy = in.alignmentPoint.y - in.position.y;
        const double distance = std::hypot(dx, dy);
        if (distance > 0 && usable(distance)) {
            rotation = std::atan2(dy, dx);
            // aligned keeps the letters' proportions (the height follows the width); fit keeps the height
            const double s = distance / naturalWidth;
            if (h == H::kAligned)
                height *= s;
            else
                widthFactor *= s;
        }
    } else if (h == H::kCenter || h == H::kRight || h == H::kMiddle || v != V::kBaseline) {
        // These modes are measured from the second point; the first stands in when the second is
        // not finite.
        if (usable(in.alignmentPoint.x) && usable(in.alignmentPoint.y)) anchor = in.alignmentPoint;
        const double width = pen * height * widthFactor;
        x0 = h == H::kCenter || h == H::kMiddle ? -width / 2 : h == H::kRight ? -width : 0.0;
    }
    if (h == H::kMiddle) {
        // Horizontal middle overrides the vertical mode.
        y0 = -height / 2;
    } else if (!fitted) {
        // Bottom lifts the baseline so that descenders rest on the point: at height 10 and descent
        // 0.2 it goes up by 2. Top lowers it by the full 10.
        y0 = v == V::kBottom ? descent * height : v == V::kMiddle ? -height / 2 : v == V::kTop ? -height : 0.0;
    }

    // local (aligned) -> mirrored -> rotated -> placed; a backward run between two points is
    // turned end for end within them, so that it still spans them
    OdAffine2d place{in.backward ? -1.0 : 1.0, 0, 0, in.upsideDown ? -1.0 : 1.0, 0, 0};
    // Mirroring moves a run from 0..20 to -20..0, and this brings it back to 0..20. It must come
    // before the rotation, while the run still lies along the x axis.
    if (fitted && in.backward) place = place.then(OdAffine2d::translation(pen * height * widthFactor, 0));
    place = place.then(OdAffine2d::rotation(rotation)).then(OdAffine2d::translation(anchor.x, anchor.y));
    // Taken after aligned text has changed the height.
    out.lineHeight = height;
    if (placeGlyphs) out.glyphs.reserve(items.size());
    const double unit = height * widthFactor;
    for (auto& item : items) {
        const double x = x0 + item.x * unit;
        const double advance = item.info.advance * unit;
        // A glyph without contours is placed for spaces alone; other characters lacking one still
        // widen the box below.
        if (placeGlyphs && item.info.glyph && (!item.info.glyph->contours.empty() || isSpace(item.ch)))
            out.glyphs.push_back(
                {item.info.glyph, glyphFrame(height, widthFactor, in.oblique, x, y0).then(place), {}, item.ch});
        // The cell runs from the descent to the capital height and across the advance, whatever
        // the glyph's outline. Obliquing is not counted.
        out.addBox(place, x, y0 - descent * height, x + advance, y0 + height);
        auto stroke = [&](double y) {
            out.strokes.push_back({place.apply({x, y0 + y}), place.apply({x + advance, y0 + y}), {}});
        };
        // One piece per character, each starting where the one before it ended, so a run of
        // underlined characters gets an unbroken line.
        if (item.underline) stroke(-0.2 * height);
        if (item.overline) stroke(1.2 * height);
        if (item.strike) stroke(0.5 * height);
    }
    return out;
}

// The height includes descenders: 12 for height 10 and descent 0.2. Escapes are decoded here too,
// so "%%d" measures as one character.
OdTextSize measureText(const std::u32string& text, const OdFontSet& fonts, double height, double widthFactor) {
    OdSingleLineText single;
    single.text = text;
    single.fonts = fonts;
    single.height = height;
    single.widthFactor = widthFactor;
    const OdTextLayout layout = layoutSingleLineText(single);
    // The untouched box is inside out and would give huge negative sizes.
    if (layout.empty()) return {};
    return {layout.maxCorner.x - layout.minCorner.x, layout.maxCorner.y - layout.minCorner.y};
}
