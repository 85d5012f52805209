/*
 * Turns the bytes of a compiled shape font into stroke glyphs. parse() picks the kind by the
 * signature, and that kind's index reader fills shapes_ with offsets into data_, so data_ must not
 * change afterwards. decode() runs a shape's command bytes through a Pen, calls subshape() for
 * shapes used inside others, and scales the result so that the height above_ becomes 1.
 * shapeGlyph() does this under mutex_ and keeps the results in cache_; ascii_ and callers hold
 * plain pointers into it, so entries must stay as long as the font.
 */
#include "platform/drawingsdk/text/shx_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/drawingsdk/rx/code_page.h"
#include "platform/drawingsdk/text/font_file.h"

namespace {

// The requested shape has depth 0 and depth 8 is still decoded. A deeper call yields no glyph, and
// the calling shape carries on without it.
constexpr int kMaxSubshapeDepth = 8;
// Stops a hostile shape from producing an unbounded outline.
constexpr std::size_t kMaxPointsPerGlyph = 20000;
// Commands carried out for one glyph, its subshapes included: a hostile font whose shapes call
// each other over and over stops here.
constexpr std::size_t kMaxCommandsPerGlyph = 1u << 16;

// Counter-clockwise from +x, indexed by the low four bits of a vector command. The larger
// component is 1, not the vector's length, so diagonals stay on the grid: length 3 in direction 2
// moves by (3, 3).
const double kDirections[16][2] = {{1, 0},  {1, 0.5},   {1, 1},   {0.5, 1},   {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
                                   {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5}};

// Reads little-endian numbers with bounds checks. A read or skip past the end puts pos_ one beyond
// the data size, where it stays: has() is then false and further reads give 0, so several fields
// can be read before ok() is tested once. It keeps a reference, so the data must outlive it.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& data, std::size_t pos) : data_(data), pos_(pos) {}
    // Compares by subtraction because pos_ + n could wrap around; the first test keeps the
    // subtraction itself from wrapping after a failed read.
    bool has(std::size_t n) const { return pos_ <= data_.size() && data_.size() - pos_ >= n; }
    std::uint16_t u16() {
        if (!has(2)) return fail16();
        const std::uint16_t v = std::uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        // The low half needs a statement of its own: two u16() calls in one expression could run
        // in either order.
        const std::uint32_t lo = u16();
        return lo | (std::uint32_t(u16()) << 16);
    }
    std::size_t pos() const { return pos_; }
    void skip(std::size_t n) { pos_ = has(n) ? pos_ + n : data_.size() + 1; }
    bool ok() const { return pos_ <= data_.size(); }

private:
    std::uint16_t fail16() {
        pos_ = data_.size() + 1;
        return 0;
    }
    const std::vector<std::uint8_t>& data_;
    std::size_t pos_;
};

// Length of the zero-terminated name that opens a shape definition.
std::size_t nameLength(const std::uint8_t* p, std::size_t n) {
    // The count includes the zero, so the commands start right at the returned offset. Without a
    // zero the whole definition counts as name and no commands are left.
    const void* zero = std::memchr(p, 0, n);
    return zero ? std::size_t(static_cast<const std::uint8_t*>(zero) - p) + 1 : n;
}

// Gives the big font shape number of a character: one byte as it is, two bytes as lead << 8 |
// trail, so 0xB0 0xA1 becomes 0xB0A1. A failed conversion or any other length gives 0, which
// glyph() takes as "no such character".
std::uint32_t toCodePage(char32_t ch, const std::string& codePage) {
    if (ch < 0x80) return ch;
    OdCharsetConverter converter("UTF-32LE", codePage.c_str());
    const char in[4] = {char(ch & 0xFF), char((ch >> 8) & 0xFF), char((ch >> 16) & 0xFF), char((ch >> 24) & 0xFF)};
    std::string out;
    if (!converter.convert(std::string_view(in, 4), out)) return 0;
    if (out.size() == 1) return std::uint8_t(out[0]);
    if (out.size() == 2) return (std::uint32_t(std::uint8_t(out[0])) << 8) | std::uint8_t(out[1]);
    return 0;
}

}  // namespace

std::unique_ptr<OdShxFont> OdShxFont::load(const std::string& path) {
    auto data = odReadFontFile(path);
    if (data.empty()) return nullptr;
    return parse(path, std::move(data));
}

std::unique_ptr<OdShxFont> OdShxFont::parse(std::string path, std::vector<std::uint8_t> data) {
    std::unique_ptr<OdShxFont> font(new OdShxFont(std::move(path)));
    font->data_ = std::move(data);
    const auto& d = font->data_;
    if (d.empty()) return nullptr;
    // The signature ends at the first 0x1A byte, looked for in the first 40 bytes only; the index
    // starts right after it.
    const std::size_t probe = std::min<std::size_t>(d.size(), 40);
    const auto* eof = static_cast<const std::uint8_t*>(std::memchr(d.data(), 0x1A, probe));
    if (!eof) return nullptr;
    const std::string signature(reinterpret_cast<const char*>(d.data()), std::size_t(eof - d.data()));
    const std::size_t start = std::size_t(eof - d.data()) + 1;
    bool ok = false;
    if (signature.rfind("AutoCAD-86 shapes", 0) == 0) {
        font->kind_ = Kind::kShapes;
        ok = font->readShapes(start);
    } else if (signature.rfind("AutoCAD-86 bigfont", 0) == 0) {
        font->kind_ = Kind::kBigFont;
        ok = font->readBigFont(start);
    } else if (signature.rfind("AutoCAD-86 unifont", 0) == 0) {
        font->kind_ = Kind::kUnifont;
        ok = font->readUnifont(start);
    }
    if (!ok) return nullptr;
    // Must come before the first decode, which divides by above_; the font info may hold a 0
    // there.
    if (!(font->above_ > 0)) font->above_ = 1.0;
    // Needs kind_, shapes_ and above_ in their final state, since the decoded glyphs are cached
    // for good. Characters without a shape get a null entry.
    for (std::uint32_t ch = 0x20; ch < 0x7F; ++ch) font->ascii_[ch] = font->shapeGlyph(ch);
    return font;
}

void OdShxFont::readFontInfo(std::string_view bytes) {
    if (bytes.size() >= 2) {
        above_ = std::uint8_t(bytes[0]);
        below_ = std::uint8_t(bytes[1]);
    }
}

// The index of (number, length) pairs comes first and the definitions follow back to back in the
// same order, so each offset is the sum of the lengths before it. A definition that runs past the
// end stops the loop, as those after it would too, and the shapes found so far are kept. Number 0
// carries the font info instead of a shape.
bool OdShxFont::readShapes(std::size_t pos) {
    Reader r(data_, pos);
    r.u16();  // first shape number
    r.u16();  // last shape number
    const std::size_t count = r.u16();
    if (!r.ok() || !r.has(count * 4)) return false;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> index(count);
    for (auto& [number, length] : index) {
        number = r.u16();
        length = r.u16();
    }
    std::size_t offset = r.pos();
    for (const auto& [number, length] : index) {
        if (offset + length > data_.size()) break;
        const std::size_t name = nameLength(&data_[offset], length);
        if (number == 0)
            readFontInfo({reinterpret_cast<const char*>(&data_[offset + name]), length - name});
        else
            shapes_[number] = {offset + name, length - name};
        offset += length;
    }
    return !shapes_.empty();
}

// Entries here hold their own offset from the start of the file, so a bad one is passed over
// without affecting the others, unlike in readShapes().
bool OdShxFont::readBigFont(std::size_t pos) {
    Reader r(data_, pos);
    r.u16();  // size of the header that follows
    const std::size_t count = r.u16();
    const std::size_t ranges = r.u16();
    r.skip(ranges * 4);
    if (!r.ok() || !r.has(count * 8)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t number = r.u16();
        const std::uint16_t length = r.u16();
        const std::uint32_t offset = r.u32();
        if (length == 0 || offset >= data_.size() || data_.size() - offset < length) continue;
        const std::size_t name = nameLength(&data_[offset], length);
        if (number == 0)
            readFontInfo({reinterpret_cast<const char*>(&data_[offset + name]), length - name});
        else
            shapes_[number] = {offset + name, length - name};
    }
    return !shapes_.empty();
}

// Has no separate index: each definition follows its own number and length, so one that is cut
// short ends the reading. The font info comes first in a block of its own.
bool OdShxFont::readUnifont(std::size_t pos) {
    Reader r(data_, pos);
    const std::uint32_t count = r.u32();
    const std::size_t infoLength = r.u16();
    if (!r.ok() || !r.has(infoLength)) return false;
    const std::size_t info = r.pos();
    const std::size_t name = nameLength(&data_[info], infoLength);
    readFontInfo({reinterpret_cast<const char*>(&data_[info + name]), infoLength - name});
    r.skip(infoLength);
    // The has(4) test ends the loop at the end of the data, however large the stored count is.
    for (std::uint32_t i = 0; i < count && r.has(4); ++i) {
        const std::uint16_t number = r.u16();
        const std::uint16_t length = r.u16();
        if (!r.has(length)) break;
        const std::size_t offset = r.pos();
        const std::size_t nameLen = nameLength(&data_[offset], length);
        shapes_[number] = {offset + nameLen, length - nameLen};
        r.skip(length);
    }
    return !shapes_.empty();
}

const OdGlyph* OdShxFont::glyph(char32_t ch) const {
    // The table needs no lock because it is filled in parse() and not written again. Its entry for
    // 0x7F stays null.
    if (ch < ascii_.size() && ch >= 0x20) return ascii_[ch];
    if (kind_ == Kind::kBigFont) {
        const std::uint32_t code = toCodePage(ch, codePage_);
        return code ? shapeGlyph(code) : nullptr;
    }
    return ch <= 0xFFFF ? shapeGlyph(std::uint32_t(ch)) : nullptr;
}

const OdGlyph* OdShxFont::shapeGlyph(std::uint32_t shapeNumber) const {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(shapeNumber); it != cache_.end()) return it->second.get();
    // Reset here and not in decode(), so that the limit covers the shape together with all its
    // subshapes.
    commands_ = 0;
    OdGlyphPtr g = decode(shapeNumber, 0);
    // a shape that calls itself was cached on the way by its own subshape call: that one stays
    return cache_.emplace(shapeNumber, g).first->second.get();
}

// Runs with mutex_ already held by shapeGlyph(). It must not call that method, since the mutex is
// not recursive and would deadlock.
OdGlyphPtr OdShxFont::subshape(std::uint32_t shapeNumber, int depth) const {
    if (auto it = cache_.find(shapeNumber); it != cache_.end()) return it->second;
    OdGlyphPtr g = decode(shapeNumber, depth);
    // each shape is decoded once, however many shapes use it (one past the depth limit is not
    // decoded at all, and may be at a lesser depth)
    if (!g) return g;
    return cache_.emplace(shapeNumber, g).first->second;
}

namespace {

// Pen state of the shape interpreter, in shape units.
struct Pen {
    OdGlyph& glyph;
    double x = 0, y = 0, scale = 1;
    bool down = true;
    // Commands flagged for vertical text only are read but not carried out.
    bool frozen = false;
    // Saved positions only; scale and pen state are not restored with them.
    std::vector<std::pair<double, double>> stack;
    std::size_t points = 0;

    void moveBy(double dx, double dy) {
        const double nx = x + dx * scale, ny = y + dy * scale;
        lineTo(nx, ny);
    }
    // Extends the last contour when it ends exactly at the pen, otherwise starts a new one there.
    // Drawing to (3, 0), moving with the pen up to (5, 0) and drawing to (5, 2) gives two
    // contours. Past the point limit the pen still moves, so the advance stays right.
    void lineTo(double nx, double ny) {
        if (frozen) return;
        if (down && points < kMaxPointsPerGlyph) {
            if (glyph.contours.empty() || glyph.contours.back().empty() || glyph.contours.back().back().x != x ||
                glyph.contours.back().back().y != y)
                glyph.contours.push_back({{x, y}});
            glyph.contours.back().push_back({nx, ny});
            ++points;
        }
        x = nx;
        y = ny;
    }
    // Expects the pen to stand at angle a0 already, as the first segment starts from there. Steps
    // are at most 11.25 degrees: 4 segments for an octant, 32 for a full circle.
    void arc(double cx, double cy, double radius, double a0, double sweep) {
        const int n = std::clamp(int(std::ceil(std::abs(sweep) / (M_PI / 16))), 1, 64);
        for (int i = 1; i <= n; ++i) {
            const double a = a0 + sweep * i / n;
            lineTo(cx + radius * std::cos(a), cy + radius * std::sin(a));
        }
    }
    void bulgeTo(double dx, double dy, int bulge) {
        if (frozen) return;
        // Scaled here, so the code below must use lineTo() and not moveBy(), which would scale
        // again.
        dx *= scale;
        dy *= scale;
        // Both cases would divide by zero below: a zero bulge has no sweep, a zero move no chord.
        if (bulge == 0 || (dx == 0 && dy == 0)) {
            lineTo(x + dx, y + dy);
            return;
        }
        // bulge byte: height of the arc over half the chord, in 1/127ths
        const double b = bulge / 127.0;
        // The bulge is the tangent of a quarter of the sweep. For a move of (10, 0) with bulge 127
        // the sweep is 180 degrees and the radius 5; it runs counter-clockwise, so the arc passes
        // through (5, -5).
        const double sweep = 4 * std::atan(b);
        const double chord = std::hypot(dx, dy);
        const double radius = chord / (2 * std::sin(std::abs(sweep) / 2));
        const double mx = x + dx / 2, my = y + dy / 2;
        const double d = radius * std::cos(sweep / 2);
        const double nx = -dy / chord, ny = dx / chord;  // left normal
        const double s = sweep > 0 ? 1 : -1;
        const double cx = mx + s * nx * d * (std::abs(sweep) > M_PI ? -1 : 1);
        const double cy = my + s * ny * d * (std::abs(sweep) > M_PI ? -1 : 1);
        const double ex = x + dx, ey = y + dy;
        arc(cx, cy, radius, std::atan2(y - cy, x - cx), sweep);
        // Sets the exact end point, so that rounding in the arc does not add up over a chain of
        // segments.
        x = ex;
        y = ey;
    }
};

}  // namespace

OdGlyphPtr OdShxFont::decode(std::uint32_t shapeNumber, int depth) const {
    const auto it = shapes_.find(shapeNumber);
    if (it == shapes_.end() || depth > kMaxSubshapeDepth) return nullptr;
    auto glyph = std::make_shared<OdGlyph>();
    Pen pen{*glyph, 0, 0, 1, true, false, {}, 0};
    const std::uint8_t* p = data_.data() + it->second.first;
    const std::uint8_t* end = p + it->second.second;
    // Operands missing at the end of the definition read as 0.
    auto next = [&]() -> int { return p < end ? *p++ : 0; };
    auto nextSigned = [&]() -> int { return std::int8_t(next()); };
    bool skipNext = false;
    while (p < end) {
        if (++commands_ > kMaxCommandsPerGlyph) break;
        const int code = next();
        const bool skip = skipNext;
        skipNext = false;
        // Freezing the pen stops the drawing, but the operands of a skipped command must still be
        // read, or the next operand would be taken for a command.
        pen.frozen = skip;
        if (code >= 0x10) {
            // The high four bits are the length, the low four the direction: 0x24 moves 2 units
            // up.
            const int length = code >> 4;
            const auto& dir = kDirections[code & 0xF];
            pen.moveBy(dir[0] * length, dir[1] * length);
            continue;
        }
        switch (code) {
            case 0: p = end; break;
            case 1:
                if (!skip) pen.down = true;
                break;
            case 2:
                if (!skip) pen.down = false;
                break;
            case 3: {
                const int divisor = next();
                // A zero operand is ignored here and in the next command, so the scale can become
                // neither infinite nor zero.
                if (!skip && divisor) pen.scale /= divisor;
                break;
            }
            case 4: {
                const int factor = next();
                if (!skip && factor) pen.scale *= factor;
                break;
            }
            case 5:
                if (!skip && pen.stack.size() < 16) pen.stack.emplace_back(pen.x, pen.y);
                break;
            case 6:
                if (!skip && !pen.stack.empty()) {
                    pen.x = pen.stack.back().first;
                    pen.y = pen.stack.back().second;
                    pen.stack.pop_back();
                }
                break;
            case 7: {
                std::uint32_t sub = 0;
                double ox = 0, oy = 0, sw = 0, sh = 0;
                bool placed = false;
                if (kind_ == Kind::kUnifont) {
                    sub = std::uint32_t(next()) << 8;
                    sub |= std::uint32_t(next());
                } else {
                    sub = std::uint32_t(next());
                    // In a big font a zero byte announces the long form: a two-byte number, then
                    // the position, width and height to place the subshape with.
                    if (kind_ == Kind::kBigFont && sub == 0) {
                        sub = std::uint32_t(next()) << 8;
                        sub |= std::uint32_t(next());
                        ox = next();
                        oy = next();
                        sw = next();
                        sh = next();
                        placed = sh > 0;
                    }
                }
                // Only now, after every operand has been read.
                if (skip) break;
                if (OdGlyphPtr child = subshape(sub, depth + 1)) {
                    // the child is already in text units; bring it back to this shape's units
                    const double s = placed ? pen.scale * sh : pen.scale * above_;
                    const double bx = placed ? pen.x + ox * pen.scale : pen.x;
                    const double by = placed ? pen.y + oy * pen.scale : pen.y;
                    for (const auto& contour : child->contours) {
                        // A cached child costs just one command per call, however many points it
                        // has, so copies need this limit of their own.
                        if (pen.points + contour.size() > kMaxPointsPerGlyph) break;
                        std::vector<OdTextPoint> moved;
                        moved.reserve(contour.size());
                        for (const auto& q : contour) moved.push_back({bx + q.x * s, by + q.y * s});
                        pen.points += contour.size();
                        glyph->contours.push_back(std::move(moved));
                    }
                    pen.x = placed ? pen.x + sw * pen.scale : bx + child->advance * s;
                    pen.y = placed ? pen.y : by;
                }
                break;
            }
            case 8: {
                // Separate declarations fix the order of the reads; as call arguments they could
                // be evaluated either way round.
                const int dx = nextSigned(), dy = nextSigned();
                pen.moveBy(dx, dy);
                break;
            }
            case 9:
                while (p < end) {
                    const int dx = nextSigned(), dy = nextSigned();
                    if (dx == 0 && dy == 0) break;
                    pen.moveBy(dx, dy);
                }
                break;
            case 10: {
                const double radius = next() * pen.scale;
                // The sign gives the direction, negative being clockwise; the next bits give the
                // starting octant and the low three the number of octants, 0 meaning all eight.
                // 0x12 starts at 45 degrees and sweeps 90 counter-clockwise.
                const int octantCode = nextSigned();
                const int startOctant = (std::abs(octantCode) >> 4) & 7;
                int octants = std::abs(octantCode) & 7;
                if (octants == 0) octants = 8;
                const double a0 = startOctant * M_PI / 4;
                const double sweep = (octantCode < 0 ? -1 : 1) * octants * M_PI / 4;
                // The pen stands on the arc, so the centre lies one radius back along the starting
                // angle.
                const double cx = pen.x - radius * std::cos(a0), cy = pen.y - radius * std::sin(a0);
                if (!skip) pen.arc(cx, cy, radius, a0, sweep);
                break;
            }
            case 11: {
                const int startOffset = next(), endOffset = next();
                const int radiusHigh = next(), radiusLow = next();
                const int octantCode = nextSigned();
                const double radius = (radiusHigh * 256 + radiusLow) * pen.scale;
                const int startOctant = (std::abs(octantCode) >> 4) & 7;
                int octants = std::abs(octantCode) & 7;
                if (octants == 0) octants = 8;
                const double dir = octantCode < 0 ? -1 : 1;
                const double octant = M_PI / 4;
                // Offsets count in 1/256 of an octant, and an end offset of 0 means the last
                // octant is covered whole. Start octant 1, two octants, offsets 128 and 64: the
                // arc starts at 45 + 22.5 = 67.5 degrees and sweeps 90 - 22.5 - (45 - 11.25) =
                // 33.75, ending at 101.25.
                const double a0 = startOctant * octant + dir * startOffset * octant / 256.0;
                double sweep = dir * octants * octant - dir * startOffset * octant / 256.0;
                if (endOffset != 0) sweep -= dir * (octant - endOffset * octant / 256.0);
                const double cx = pen.x - radius * std::cos(a0), cy = pen.y - radius * std::sin(a0);
                if (!skip) pen.arc(cx, cy, radius, a0, sweep);
                break;
            }
            case 12: {
                const int dx = nextSigned(), dy = nextSigned(), bulge = nextSigned();
                pen.bulgeTo(dx, dy, bulge);
                break;
            }
            case 13:
                while (p < end) {
                    const int dx = nextSigned(), dy = nextSigned();
                    if (dx == 0 && dy == 0) break;
                    // The bulge is read only after the test for the end, because the closing (0,
                    // 0) pair has no bulge byte.
                    pen.bulgeTo(dx, dy, nextSigned());
                }
                break;
            case 14: skipNext = true; break;
            default: break;
        }
    }
    // Text units: the font's "above" height is 1.
    const double unit = 1.0 / above_;
    for (auto& contour : glyph->contours)
        for (auto& q : contour) q = {q.x * unit, q.y * unit};
    // The advance is where the pen ends up, so a shape that only moves, such as a space, gives a
    // glyph with no contours but a width.
    glyph->advance = pen.x * unit;
    return glyph;
}
