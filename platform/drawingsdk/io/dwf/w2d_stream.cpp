#include "platform/drawingsdk/io/dwf/w2d_stream.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <limits>

#include "platform/drawingsdk/rx/od_error.h"

namespace {

// Ends the reading of a stream; what was read before stays.
struct Stop {
    std::string why;
};

constexpr int kMaxNesting = 64;
constexpr int kBezierChords = 8;

// The colour map in force until a stream sets its own: 10 named colours, a 6x6x6 colour cube
// and a ramp of greys.
std::array<std::uint32_t, 256> defaultColorMap() {
    std::array<std::uint32_t, 256> map{};
    const std::uint32_t named[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                     0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
    for (int i = 0; i < 10; ++i) map[i] = (named[i] << 8) | 0xFF;
    int i = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                map[i++] = (std::uint32_t(r * 51) << 24) | (g * 51 << 16) | (b * 51 << 8) | 0xFF;
    for (int k = 0; i < 256; ++i, ++k) {
        const std::uint32_t v = std::uint32_t(k * 255 / 29);
        map[i] = (v << 24) | (v << 16) | (v << 8) | 0xFF;
    }
    return map;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Operands of extended ASCII opcodes: integers, point pairs, strings and nested groups.
class AsciiOperands {
public:
    explicit AsciiOperands(std::string_view text) : s_(text) {}

    bool atEnd() {
        skipSpace();
        return at_ >= s_.size();
    }
    std::int64_t integer() {
        skipSpace();
        if (at_ < s_.size() && s_[at_] == ',') ++at_;
        skipSpace();
        bool negative = false;
        if (at_ < s_.size() && (s_[at_] == '-' || s_[at_] == '+')) negative = s_[at_++] == '-';
        const std::size_t first = at_;
        std::int64_t v = 0;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
            if (v < (std::int64_t(1) << 40)) v = v * 10 + (s_[at_] - '0');
            ++at_;
        }
        if (at_ == first) throw Stop{"a number is missing in an extended opcode"};
        return negative ? -v : v;
    }
    std::wstring string() {
        skipSpace();
        if (at_ >= s_.size()) throw Stop{"a text is missing in an extended opcode"};
        std::wstring out;
        if (s_[at_] == '\'') {
            const std::size_t end = s_.find('\'', at_ + 1);
            if (end == std::string_view::npos) throw Stop{"a quoted text is not closed"};
            for (std::size_t i = at_ + 1; i < end; ++i) out.push_back(wchar_t(std::uint8_t(s_[i])));
            at_ = end + 1;
        } else if (s_[at_] == '"') {
            // UTF-16 code units, four hexadecimal digits each
            const std::size_t end = s_.find('"', at_ + 1);
            if (end == std::string_view::npos) throw Stop{"a quoted text is not closed"};
            std::u16string units;
            for (std::size_t i = at_ + 1; i + 4 <= end; i += 4) {
                unsigned unit = 0;
                if (std::sscanf(std::string(s_.substr(i, 4)).c_str(), "%4x", &unit) != 1)
                    throw Stop{"a text has a bad hexadecimal digit"};
                units.push_back(char16_t(unit));
            }
            for (std::size_t i = 0; i < units.size(); ++i) {
                const char32_t u = units[i];
                if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                    units[i + 1] < 0xE000) {
                    out.push_back(wchar_t(0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00)));
                } else {
                    out.push_back(wchar_t(u));
                }
            }
            at_ = end + 1;
        } else {
            while (at_ < s_.size() && !isSpace(s_[at_]) && s_[at_] != '(' && s_[at_] != ')')
                out.push_back(wchar_t(std::uint8_t(s_[at_++])));
        }
        return out;
    }
    // The value of a nested "(Name value)" group anywhere in the operands, when there is one.
    bool nested(std::string_view name, std::int64_t& value) const {
        const std::string key = "(" + std::string(name);
        std::size_t at = s_.find(key);
        while (at != std::string_view::npos) {
            const std::size_t after = at + key.size();
            if (after < s_.size() && isSpace(s_[after])) {
                AsciiOperands rest(s_.substr(after));
                try {
                    value = rest.integer();
                    return true;
                } catch (const Stop&) {
                    return false;
                }
            }
            at = s_.find(key, after);
        }
        return false;
    }

private:
    void skipSpace() {
        while (at_ < s_.size() && isSpace(s_[at_])) ++at_;
    }
    std::string_view s_;
    std::size_t at_ = 0;
};

class Reader {
public:
    explicit Reader(std::string_view stream) : s_(stream), colorMap_(defaultColorMap()) {}

    OdW2dDrawing run() {
        readHeader();
        try {
            while (at_ < s_.size() && !ended_) opcode();
        } catch (const Stop& stop) {
            out_.problem = stop.why;
        }
        return std::move(out_);
    }

private:
    void readHeader() {
        // "(W2D V06.00)" in a package, "(DWF V00.55)" for a classic file
        std::size_t at = 0;
        while (at < s_.size() && isSpace(s_[at])) ++at;
        const std::string_view rest = s_.substr(at);
        if (rest.size() < 12 || (rest.substr(0, 6) != "(W2D V" && rest.substr(0, 6) != "(DWF V") || rest[11] != ')')
            throw OdError(eInvalidInput, OdString(L"the graphics stream has no W2D header"));
        out_.version = std::string(rest.substr(6, 5));
        at_ = at + 12;
    }

    void need(std::size_t bytes) const {
        if (s_.size() - at_ < bytes) throw Stop{"the graphics stream is truncated"};
    }
    std::uint8_t u8() {
        need(1);
        return std::uint8_t(s_[at_++]);
    }
    std::uint16_t u16() {
        need(2);
        const std::uint16_t v = std::uint16_t(std::uint8_t(s_[at_]) | (std::uint8_t(s_[at_ + 1]) << 8));
        at_ += 2;
        return v;
    }
    std::uint32_t u32() {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(s_[at_ + i])) << (8 * i);
        at_ += 4;
        return v;
    }
    std::int32_t i32() { return std::int32_t(u32()); }
    std::int16_t i16() { return std::int16_t(u16()); }

    // A binary count: one byte, or 0 followed by 256 plus an unsigned 16-bit value.
    std::size_t count() {
        const std::size_t n = u8();
        return n != 0 ? n : 256 + std::size_t(u16());
    }

    void relative(std::vector<std::int64_t>& xy, bool wide) {
        cx_ += wide ? i32() : i16();
        cy_ += wide ? i32() : i16();
        xy.insert(xy.end(), {cx_, cy_});
    }
    void relativePoints(std::vector<std::int64_t>& xy, std::size_t n, bool wide) {
        need(n * (wide ? 8 : 4));
        xy.reserve(xy.size() + 2 * n);
        for (std::size_t i = 0; i < n; ++i) relative(xy, wide);
    }

    OdW2dPrimitive primitive(OdW2dPrimitive::Kind kind) const {
        OdW2dPrimitive p;
        p.kind = kind;
        p.rgba = rgba_;
        p.lineWeight = weight_;
        p.layer = layer_;
        return p;
    }
    void add(OdW2dPrimitive p) {
        if (!p.xy.empty()) {
            cx_ = p.xy[p.xy.size() - 2];
            cy_ = p.xy.back();
        }
        if (visible_) out_.primitives.push_back(std::move(p));
    }
    void polyline(std::vector<std::int64_t> xy) {
        OdW2dPrimitive p = primitive(fill_ ? OdW2dPrimitive::kPolygon : OdW2dPrimitive::kPolyline);
        p.xy = std::move(xy);
        add(std::move(p));
    }
    void ellipse(std::int64_t x, std::int64_t y, std::uint32_t major, std::uint32_t minor, std::uint16_t start,
                 std::uint16_t end, std::uint16_t tilt) {
        OdW2dPrimitive p = primitive(OdW2dPrimitive::kEllipse);
        p.xy = {x, y};
        p.major = major;
        p.minor = minor;
        p.start = start;
        p.end = end;
        p.tilt = tilt;
        p.filled = fill_;
        add(std::move(p));
    }

    // Reads "x,y" pairs of an ASCII operand that follows a single-byte opcode.
    std::int64_t asciiInteger() {
        while (at_ < s_.size() && (isSpace(s_[at_]) || s_[at_] == ',')) ++at_;
        std::size_t end = at_;
        if (end < s_.size() && s_[end] == '-') ++end;
        while (end < s_.size() && s_[end] >= '0' && s_[end] <= '9') ++end;
        if (end == at_ || (end == at_ + 1 && s_[at_] == '-')) throw Stop{"a number is missing after an ASCII opcode"};
        AsciiOperands operand(s_.substr(at_, end - at_));
        at_ = end;
        return operand.integer();
    }
    void asciiPoints(std::vector<std::int64_t>& xy, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t x = asciiInteger();
            xy.insert(xy.end(), {x, asciiInteger()});
        }
    }
    std::size_t asciiCount() {
        const std::int64_t n = asciiInteger();
        // every point takes at least four characters
        if (n < 1 || std::size_t(n) > (s_.size() - at_) / 4 + 1) throw Stop{"an ASCII point count is out of range"};
        return std::size_t(n);
    }

    void contourSet(bool wide) {
        const std::size_t contours = count();
        need(contours);
        OdW2dPrimitive p = primitive(OdW2dPrimitive::kContourSet);
        std::size_t total = 0;
        for (std::size_t i = 0; i < contours; ++i) {
            p.counts.push_back(std::uint32_t(count()));
            total += p.counts.back();
        }
        relativePoints(p.xy, total, wide);
        add(std::move(p));
    }

    void bezier() {
        const std::size_t segments = count();
        need(8 + segments * 24);
        std::vector<std::int64_t> control;
        relativePoints(control, 1 + 3 * segments, true);
        std::vector<std::int64_t> xy{control[0], control[1]};
        for (std::size_t s = 0; s < segments; ++s) {
            const std::int64_t* c = &control[6 * s];
            for (int k = 1; k <= kBezierChords; ++k) {
                const double t = double(k) / kBezierChords, u = 1 - t;
                const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
                for (int axis = 0; axis < 2; ++axis)
                    xy.push_back(std::int64_t(a * c[axis] + b * c[2 + axis] + cc * c[4 + axis] + d * c[6 + axis]));
            }
        }
        polyline(std::move(xy));
    }

    void opcode() {
        const char op = char(u8());
        std::vector<std::int64_t> xy;
        switch (std::uint8_t(op)) {
            case ' ':
            case '\t':
            case '\r':
            case '\n':
            case 0x0E: return;
            case 0x03: {
                need(4);
                rgba_ = 0;
                for (int i = 0; i < 4; ++i) rgba_ = (rgba_ << 8) | u8();
                return;
            }
            case 'c': rgba_ = colorMap_[u8()]; return;
            case 'C': {
                const std::int64_t index = asciiInteger();
                if (index >= 0 && index < 256) rgba_ = colorMap_[std::size_t(index)];
                return;
            }
            case 0x17: weight_ = i32(); return;
            case 'F': fill_ = true; return;
            case 'f': fill_ = false; return;
            case 'V': visible_ = true; return;
            case 'v': visible_ = false; return;
            case 'N':
                need(4);
                at_ += 4;
                return;
            case 'O':
                cx_ = i32();
                cy_ = i32();
                return;
            case 'L': asciiPoints(xy, 2); break;
            case 'l':
            case 0x0C: relativePoints(xy, 2, op == 'l'); break;
            case 0x8C: {
                const std::size_t n = u8();
                for (std::size_t i = 0; i < n; ++i) {
                    std::vector<std::int64_t> line;
                    relativePoints(line, 2, false);
                    polyline(std::move(line));
                }
                return;
            }
            case 'P': asciiPoints(xy, asciiCount()); break;
            case 'p':
            case 0x10: relativePoints(xy, count(), op == 'p'); break;
            case 'T':
            case 't':
            case 0x14: {
                OdW2dPrimitive p = primitive(OdW2dPrimitive::kPolytriangle);
                if (op == 'T')
                    asciiPoints(p.xy, asciiCount());
                else
                    relativePoints(p.xy, count(), op == 't');
                add(std::move(p));
                return;
            }
            case 'k':
            case 0x0B: contourSet(op == 'k'); return;
            case 'R': {
                asciiPoints(xy, 1);
                const auto r = std::uint32_t(std::clamp<std::int64_t>(asciiInteger(), 0, UINT32_MAX));
                ellipse(xy[0], xy[1], r, r, 0, 0, 0);
                return;
            }
            case 'r':
            case 0x12:
            case 0x92: {
                const bool wide = op != 0x12;
                relativePoints(xy, 1, wide);
                const std::uint32_t r = wide ? u32() : u16();
                std::uint16_t start = 0, end = 0;
                if (std::uint8_t(op) == 0x92) {
                    start = u16();
                    end = u16();
                }
                ellipse(xy[0], xy[1], r, r, start, end, 0);
                return;
            }
            case 'E': {
                asciiPoints(xy, 1);
                const std::int64_t major = asciiInteger(), minor = asciiInteger();
                ellipse(xy[0], xy[1], std::uint32_t(std::clamp<std::int64_t>(major, 0, UINT32_MAX)),
                        std::uint32_t(std::clamp<std::int64_t>(minor, 0, UINT32_MAX)), 0, 0, 0);
                return;
            }
            case 'e': {
                relativePoints(xy, 1, true);
                const std::uint32_t major = u32(), minor = u32();
                const std::uint16_t start = u16(), end = u16(), tilt = u16();
                ellipse(xy[0], xy[1], major, minor, start, end, tilt);
                return;
            }
            case 'b': bezier(); return;
            case '(': extendedAscii(); return;
            case '{': extendedBinary(); return;
            default: {
                char text[80];
                std::snprintf(text, sizeof text, "unknown opcode 0x%02X at byte %zu of the graphics stream",
                              unsigned(std::uint8_t(op)), at_ - 1);
                throw Stop{text};
            }
        }
        polyline(std::move(xy));
    }

    // "(Name operands)"; operands may hold nested groups and quoted texts.
    void extendedAscii() {
        const std::size_t nameStart = at_;
        while (at_ < s_.size() && (std::isalnum(std::uint8_t(s_[at_])) || s_[at_] == '_')) ++at_;
        const std::string_view name = s_.substr(nameStart, at_ - nameStart);
        const std::size_t operandStart = at_;
        int depth = 1;
        while (depth > 0) {
            need(1);
            const char c = s_[at_++];
            if (c == '(') {
                if (++depth > kMaxNesting) throw Stop{"extended opcodes are nested too deeply"};
            } else if (c == ')') {
                --depth;
            } else if (c == '\'' || c == '"') {
                const std::size_t end = s_.find(c, at_);
                if (end == std::string_view::npos) throw Stop{"the graphics stream is truncated"};
                at_ = end + 1;
            }
        }
        AsciiOperands operands(s_.substr(operandStart, at_ - 1 - operandStart));
        if (name == "Color") {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v = (v << 8) | std::uint32_t(std::clamp<std::int64_t>(operands.integer(), 0, 255));
            rgba_ = v;
        } else if (name == "ColorMap") {
            const std::int64_t n = operands.integer();
            if (n < 1 || n > 256) throw Stop{"a colour map has a bad size"};
            for (std::int64_t i = 0; i < n; ++i) {
                std::uint32_t v = 0;
                for (int k = 0; k < 4; ++k)
                    v = (v << 8) | std::uint32_t(std::clamp<std::int64_t>(operands.integer(), 0, 255));
                colorMap_[std::size_t(i)] = v;
            }
        } else if (name == "LineWeight") {
            weight_ = std::int32_t(std::clamp<std::int64_t>(operands.integer(), 0, INT32_MAX));
        } else if (name == "Layer") {
            layer_ = std::int32_t(std::clamp<std::int64_t>(operands.integer(), 0, INT32_MAX));
            if (!operands.atEnd()) out_.layerNames[layer_] = operands.string();
        } else if (name == "Font") {
            std::int64_t v = 0;
            if (operands.nested("Height", v)) fontHeight_ = std::int32_t(std::clamp<std::int64_t>(v, 0, INT32_MAX));
            if (operands.nested("Rotation", v)) fontRotation_ = std::uint16_t(v);
        } else if (name == "Text") {
            OdW2dPrimitive p = primitive(OdW2dPrimitive::kText);
            const std::int64_t x = operands.integer();
            p.xy = {x, operands.integer()};
            p.text = operands.string();
            p.height = fontHeight_;
            p.rotation = fontRotation_;
            add(std::move(p));
        } else if (name == "Circle" || name == "Ellipse") {
            const std::int64_t x = operands.integer(), y = operands.integer();
            const std::int64_t major = operands.integer();
            const std::int64_t minor = name == "Circle" ? major : operands.integer();
            std::int64_t start = 0, end = 0, tilt = 0;
            if (!operands.atEnd()) {
                start = operands.integer();
                end = operands.integer();
            }
            if (name == "Ellipse" && !operands.atEnd()) tilt = operands.integer();
            ellipse(x, y, std::uint32_t(std::clamp<std::int64_t>(major, 0, UINT32_MAX)),
                    std::uint32_t(std::clamp<std::int64_t>(minor, 0, UINT32_MAX)), std::uint16_t(start),
                    std::uint16_t(end), std::uint16_t(tilt));
        } else if (name == "EndOfDWF") {
            ended_ = true;
        }
    }

    // "{" size opcode data "}": size counts the opcode, the data and the closing brace.
    void extendedBinary() {
        const std::uint32_t size = u32();
        if (size < 3 || size > s_.size() - at_) throw Stop{"an extended binary opcode has a bad size"};
        const std::size_t end = at_ + size;
        const std::uint16_t code = u16();
        if (s_[end - 1] != '}') throw Stop{"an extended binary opcode is not closed"};
        if (code == 0x0001) {
            std::size_t n = u8();
            if (n == 0) n = 256;
            if (end - 1 - at_ < 4 * n) throw Stop{"a colour map is truncated"};
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t v = 0;
                for (int k = 0; k < 4; ++k) v = (v << 8) | u8();
                colorMap_[i] = v;
            }
        }
        at_ = end;
    }

    std::string_view s_;
    std::size_t at_ = 0;
    bool ended_ = false;
    OdW2dDrawing out_;
    std::array<std::uint32_t, 256> colorMap_;
    std::uint32_t rgba_ = 0x000000FF;
    std::int32_t weight_ = 0, layer_ = -1, fontHeight_ = 0;
    std::uint16_t fontRotation_ = 0;
    bool fill_ = false, visible_ = true;
    std::int64_t cx_ = 0, cy_ = 0;
};

void putCount(std::string& out, std::size_t n) {
    if (n < 256) {
        out += char(n);
    } else {
        out += '\0';
        const std::size_t ext = n - 256;
        out += char(ext & 0xFF);
        out += char((ext >> 8) & 0xFF);
    }
}

void putInt(std::string& out, std::int32_t v) {
    const std::uint32_t u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i) out += char((u >> (8 * i)) & 0xFF);
}

class Writer {
public:
    std::string run(const OdW2dSheetGraphics& g) {
        out_ = "(W2D V06.00)";
        for (const OdW2dPath& p : g.paths) path(p);
        for (const OdW2dText& t : g.texts) text(t);
        return std::move(out_);
    }

private:
    void color(std::uint32_t rgba) {
        if (rgba == color_) return;
        out_ += char(0x03);
        for (int s = 24; s >= 0; s -= 8) out_ += char((rgba >> s) & 0xFF);
        color_ = rgba;
    }

    void path(const OdW2dPath& p) {
        const std::size_t points = p.xy.size() / 2;
        // longer paths are cut into pieces a count can hold; a polyline piece repeats its joint
        constexpr std::size_t kMaxPoints = 256 + 0xFFFF;
        for (std::size_t first = 0; first < points;) {
            const std::size_t n = std::min(points - first, kMaxPoints);
            color(p.rgba);
            if (p.filled != fill_) {
                out_ += p.filled ? 'F' : 'f';
                fill_ = p.filled;
            }
            out_ += 'p';
            putCount(out_, n);
            for (std::size_t i = first; i < first + n; ++i) {
                putInt(out_, std::int32_t(std::int64_t(p.xy[2 * i]) - px_));
                putInt(out_, std::int32_t(std::int64_t(p.xy[2 * i + 1]) - py_));
                px_ = p.xy[2 * i];
                py_ = p.xy[2 * i + 1];
            }
            first += n;
            if (first < points && !p.filled) --first;
        }
    }

    void text(const OdW2dText& t) {
        if (t.text.empty()) return;
        color(t.rgba);
        if (t.height != height_ || t.rotation != rotation_) {
            out_ += "(Font (Height " + std::to_string(t.height) + ") (Rotation " + std::to_string(t.rotation) + "))";
            height_ = t.height;
            rotation_ = t.rotation;
        }
        out_ += "(Text " + std::to_string(t.x) + "," + std::to_string(t.y) + " \"";
        char hex[8];
        const auto unit = [&](unsigned u) {
            std::snprintf(hex, sizeof hex, "%04X", u & 0xFFFF);
            out_ += hex;
        };
        for (wchar_t c : t.text) {
            const unsigned u = unsigned(c);
            if (u >= 0x10000) {
                unit(0xD800 + ((u - 0x10000) >> 10));
                unit(0xDC00 + ((u - 0x10000) & 0x3FF));
            } else {
                unit(u);
            }
        }
        out_ += "\")";
        px_ = t.x;
        py_ = t.y;
    }

    std::string out_;
    std::uint32_t color_ = 0x000000FF;
    bool fill_ = false;
    std::int64_t px_ = 0, py_ = 0;
    std::int32_t height_ = -1;
    std::uint16_t rotation_ = 0;
};

}  // namespace

OdW2dDrawing odW2dRead(std::string_view stream) { return Reader(stream).run(); }

std::string odW2dWrite(const OdW2dSheetGraphics& graphics) { return Writer().run(graphics); }
