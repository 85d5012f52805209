/*
 * Reads a stroke font's text in two passes. The first goes line by line and gathers polylines and
 * borrowed character codes per character, in font units; the second follows the borrowings, scales
 * the points and sets the advances. Borrowings wait for the second pass because a block may name a
 * character whose block comes later. A line that does not read is dropped and loading goes on, so
 * null comes back just when no character block was found, or when load gets no bytes.
 */
#include "platform/drawingsdk/text/stroke_font.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/drawingsdk/text/font_file.h"

namespace {

constexpr double kCapitalHeight = 9.0;  // font units
// Characters taking over other characters' strokes, through how many hands at most.
constexpr std::size_t kMaxReferenceDepth = 4;
// Counts a glyph's own strokes and the borrowed ones together. A contour that would pass the limit
// is left out whole, not cut short.
constexpr std::size_t kMaxPointsPerGlyph = 20000;

// References stay as codes here, since the character they name may not have been read yet.
struct RawGlyph {
    std::vector<std::vector<OdTextPoint>> contours;  // font units
    std::vector<char32_t> references;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole trimmed piece must be a number, so "3.5x" is refused. from_chars also reads "inf" and
// "nan", hence the test for a finite value. On false, value may already have been overwritten, so
// callers must look at the result first.
bool number(std::string_view s, double& value) {
    s = trim(s);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

// Takes bare hex digits up to 10FFFF. Nothing is trimmed here, so a space before or after the
// digits makes it fail.
bool hexCode(std::string_view s, char32_t& code) {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
    if (ec != std::errc() || end != s.data() + s.size() || value > 0x10FFFF) return false;
    code = char32_t(value);
    return true;
}

// The arc from the contour's last point to `to` bending by the bulge (the tangent of a quarter
// of its angle, counter-clockwise when positive), as points after the start.
void bulgeTo(std::vector<OdTextPoint>& contour, OdTextPoint to, double bulge) {
    // The contour must already hold a point; readPolyline adds the first one itself.
    const OdTextPoint from = contour.back();
    const double dx = to.x - from.x, dy = to.y - from.y, chord = std::hypot(dx, dy);
    // Both cases would divide by zero below, and both mean a straight step.
    if (bulge == 0 || chord == 0) {
        contour.push_back(to);
        return;
    }
    // Signed distance from the chord's middle to the arc's centre, positive to the left of the
    // direction of travel. From (0,0) to (8,0) with bulge 0.5 it is 4 * 0.75 / 1 = 3, so the
    // centre is (4,3) and the radius 5. Bulge 1 gives 0, a half circle about the chord's middle.
    const double offset = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
    const double cx = from.x + dx / 2 - dy / chord * offset, cy = from.y + dy / 2 + dx / chord * offset;
    const double radius = std::hypot(from.x - cx, from.y - cy), a0 = std::atan2(from.y - cy, from.x - cx);
    const double sweep = 4 * std::atan(bulge);
    // Steps of at most 11.25 degrees: a half circle takes 16, and a very flat arc still takes one.
    const int n = std::clamp(int(std::ceil(std::abs(sweep) / (M_PI / 16))), 1, 64);
    for (int i = 1; i < n; ++i) {
        const double a = a0 + sweep * i / n;
        contour.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    // The end is added as given, not computed from the angle, so rounding does not build up from
    // one segment to the next.
    contour.push_back(to);
}

// One polyline line: "x,y;x,y,Abulge;…". False when a point does not read.
bool readPolyline(std::string_view line, std::vector<OdTextPoint>& contour) {
    while (!line.empty()) {
        const auto semicolon = line.find(';');
        std::string_view vertex = line.substr(0, semicolon);
        line = semicolon == std::string_view::npos ? std::string_view() : line.substr(semicolon + 1);
        // Empty pieces are passed over, so a line may end in a semicolon.
        if (trim(vertex).empty()) continue;
        const auto comma = vertex.find(',');
        if (comma == std::string_view::npos) return false;
        std::string_view rest = vertex.substr(comma + 1);
        const auto second = rest.find(',');
        OdTextPoint p;
        if (!number(vertex.substr(0, comma), p.x) || !number(rest.substr(0, second), p.y)) return false;
        double bulge = 0;
        if (second != std::string_view::npos) {
            const std::string_view b = trim(rest.substr(second + 1));
            if (b.empty() || (b[0] != 'A' && b[0] != 'a') || !number(b.substr(1), bulge)) return false;
        }
        // The first point has no segment before it, so a bulge given there is checked but bends
        // nothing.
        if (contour.empty())
            contour.push_back(p);
        else
            bulgeTo(contour, p, bulge);
    }
    return true;
}

// The glyph's strokes with those of the characters it takes over; a character taking over one
// that leads back to it gives nothing more.
void collect(const std::unordered_map<char32_t, RawGlyph>& raw, std::vector<char32_t>& path,
             std::vector<std::vector<OdTextPoint>>& out, std::size_t& points) {
    // The path holds the chain of characters from the glyph being built to the one whose strokes
    // are added now.
    const auto it = raw.find(path.back());
    if (it == raw.end()) return;
    for (const auto& contour : it->second.contours) {
        if (points + contour.size() > kMaxPointsPerGlyph) return;
        points += contour.size();
        out.push_back(contour);
    }
    // The glyph itself is the first entry, so a path of five means four borrowings deep, and no
    // more are followed.
    if (path.size() > kMaxReferenceDepth) return;
    for (char32_t ref : it->second.references) {
        // Just the current chain is checked. A character reached through two separate branches is
        // therefore added twice, which does not loop.
        if (std::find(path.begin(), path.end(), ref) != path.end()) continue;
        path.push_back(ref);
        collect(raw, path, out, points);
        path.pop_back();
    }
}

// The key must be followed directly by a colon: "# LetterSpacing: 2" gives 2. A missing,
// unreadable or negative value keeps the fallback, which parse sets to the value so far.
double headerValue(std::string_view line, std::string_view key, double fallback) {
    const auto at = line.find(key);
    if (at == std::string_view::npos) return fallback;
    std::string_view rest = line.substr(at + key.size());
    if (rest.empty() || rest[0] != ':') return fallback;
    double value = 0;
    return number(rest.substr(1), value) && value >= 0 ? value : fallback;
}

}  // namespace

std::unique_ptr<OdStrokeFont> OdStrokeFont::load(const std::string& path) {
    const auto data = odReadFontFile(path);
    if (data.empty()) return nullptr;
    return parse(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::unique_ptr<OdStrokeFont> OdStrokeFont::parse(std::string path, std::string_view text) {
    double letterSpacing = 3, wordSpacing = 6.75;
    std::unordered_map<char32_t, RawGlyph> raw;
    RawGlyph* current = nullptr;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = trim(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (line.empty()) {
            // An empty line closes the block; strokes after it are ignored until the next header.
            current = nullptr;
        } else if (line[0] == '#') {
            letterSpacing = headerValue(line, "LetterSpacing", letterSpacing);
            wordSpacing = headerValue(line, "WordSpacing", wordSpacing);
        } else if (line[0] == '[') {
            const auto close = line.find(']');
            char32_t code = 0;
            // A bad header clears current, so its lines do not land in the character before it. A
            // repeated code adds to its earlier block. The pointer stays valid while the map
            // grows, because unordered_map does not move its elements.
            current = close != std::string_view::npos && hexCode(line.substr(1, close - 1), code) ? &raw[code] : nullptr;
        } else if (current && line[0] == 'C') {
            char32_t code = 0;
            if (hexCode(line.substr(1), code)) current->references.push_back(code);
        } else if (current) {
            std::vector<OdTextPoint> contour;
            if (readPolyline(line, contour) && !contour.empty()) current->contours.push_back(std::move(contour));
        }
    }
    if (raw.empty()) return nullptr;

    std::unique_ptr<OdStrokeFont> font(new OdStrokeFont(std::move(path)));
    const double scale = 1.0 / kCapitalHeight;
    for (const auto& [code, unused] : raw) {
        OdGlyph glyph;
        std::size_t points = 0;
        std::vector<char32_t> path{code};
        collect(raw, path, glyph.contours, points);
        double right = 0;
        for (auto& contour : glyph.contours)
            for (auto& p : contour) {
                // The right edge is taken before the point is scaled, as letterSpacing is in font
                // units too. It starts at 0, so strokes left of the origin do not shorten the
                // advance.
                right = std::max(right, p.x);
                p = {p.x * scale, p.y * scale};
            }
        // With a right edge of 6 and the default spacing of 3, the advance is 9 / 9 = 1. A
        // character without strokes moves the pen by a word space.
        glyph.advance = (glyph.contours.empty() ? wordSpacing : right + letterSpacing) * scale;
        font->glyphs_.emplace(code, std::move(glyph));
    }
    if (!font->glyphs_.count(U' ')) {
        OdGlyph space;
        space.advance = wordSpacing * scale;
        font->glyphs_.emplace(U' ', std::move(space));
    }
    // how far descenders reach: the lowest point of a "g"
    if (auto g = font->glyphs_.find(U'g'); g != font->glyphs_.end()) {
        // Points are already in text units here. A "g" that stays on or above the baseline leaves
        // the default descent in place.
        double low = 0;
        for (const auto& contour : g->second.contours)
            for (const auto& p : contour) low = std::min(low, p.y);
        if (low < 0) font->descent_ = -low;
    }
    return font;
}

const OdGlyph* OdStrokeFont::glyph(char32_t ch) const {
    const auto it = glyphs_.find(ch);
    return it == glyphs_.end() ? nullptr : &it->second;
}
