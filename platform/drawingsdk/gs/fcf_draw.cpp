// Feature control frames: each row of the text is a run of boxed cells, the cells holding
// text and the tolerance symbols written as letters of the GDT font.

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drawingsdk/db/db_dim_style_values.h"
#include "platform/drawingsdk/db/db_fcf.h"
#include "platform/drawingsdk/ge/ge_matrix3d.h"
#include "platform/drawingsdk/gs/entity_draw.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A stretch of a cell: plain text (with multi-line text codes) or symbol letters.
struct Piece {
    bool symbols = false;
    std::wstring text;
};

bool startsWithNoCase(const std::wstring& s, std::size_t at, const wchar_t* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (at + i >= s.size() || std::towlower(s[at + i]) != std::towlower(prefix[i])) return false;
    return true;
}

std::vector<std::wstring> split(const std::wstring& s, const std::vector<std::wstring>& separators) {
    std::vector<std::wstring> parts(1);
    for (std::size_t i = 0; i < s.size();) {
        const auto sep = std::find_if(separators.begin(), separators.end(),
                                      [&](const std::wstring& p) { return startsWithNoCase(s, i, p.c_str()); });
        if (sep != separators.end()) {
            parts.emplace_back();
            i += sep->size();
        } else {
            parts.back() += s[i++];
        }
    }
    return parts;
}

// "{\Fgdt;n}0.5" → symbols "n", text "0.5". A font switch to any other font stays in the text.
std::vector<Piece> piecesOf(const std::wstring& cell) {
    std::vector<Piece> pieces;
    auto add = [&](bool symbols, wchar_t c) {
        if (pieces.empty() || pieces.back().symbols != symbols) pieces.push_back({symbols, {}});
        pieces.back().text += c;
    };
    for (std::size_t i = 0; i < cell.size();) {
        const bool braced = cell[i] == L'{';
        const std::size_t at = braced ? i + 1 : i;
        if (startsWithNoCase(cell, at, L"\\fgdt") || startsWithNoCase(cell, at, L"\\faigdt")) {
            const std::size_t semicolon = cell.find(L';', at);
            if (semicolon != std::wstring::npos) {
                std::size_t j = semicolon + 1;
                for (; j < cell.size() && cell[j] != L'}' && cell[j] != L'\\'; ++j) add(true, cell[j]);
                i = j < cell.size() && cell[j] == L'}' ? j + 1 : j;
                continue;
            }
        }
        add(false, cell[i++]);
    }
    return pieces;
}

// A stroke of a symbol in a unit square (u right, v up): a polyline through points u, v, ...,
// closed or ending in an arrowhead, or an arc given by centre u, v, radius and its angles.
struct Stroke {
    enum Kind : std::uint8_t { kOpen, kClosed, kArrow, kArc } kind;
    std::vector<double> values;
};

// The tolerance symbols by their letters in the GDT font.
const std::vector<Stroke>* symbolStrokes(wchar_t code) {
    static const Stroke ring{Stroke::kArc, {0.5, 0.5, 0.45, 0, 2 * kPi}};
    static const std::unordered_map<wchar_t, std::vector<Stroke>> table = {
        {L'a', {{Stroke::kOpen, {0.9, 0.75, 0.1, 0.1, 0.9, 0.1}}}},                              // angularity
        {L'b', {{Stroke::kOpen, {0.5, 0.1, 0.5, 0.9}}, {Stroke::kOpen, {0.1, 0.1, 0.9, 0.1}}}},  // perpendicularity
        {L'c', {{Stroke::kClosed, {0.05, 0.25, 0.7, 0.25, 0.95, 0.75, 0.3, 0.75}}}},             // flatness
        {L'd', {{Stroke::kArc, {0.5, 0.25, 0.4, 0, kPi}}, {Stroke::kOpen, {0.1, 0.25, 0.9, 0.25}}}},  // surface profile
        {L'e', {{Stroke::kArc, {0.5, 0.5, 0.4, 0, 2 * kPi}}}},                                        // circularity
        {L'f', {{Stroke::kOpen, {0.15, 0.1, 0.45, 0.9}}, {Stroke::kOpen, {0.55, 0.1, 0.85, 0.9}}}},   // parallelism
        {L'g',
         {{Stroke::kArc, {0.5, 0.5, 0.3, 0, 2 * kPi}},
          {Stroke::kOpen, {0.05, 0.1, 0.45, 0.9}},
          {Stroke::kOpen, {0.55, 0.1, 0.95, 0.9}}}},         // cylindricity
        {L'h', {{Stroke::kArrow, {0.15, 0.1, 0.85, 0.9}}}},  // circular runout
        {L'i',
         {{Stroke::kOpen, {0.25, 0.25, 0.75, 0.25}},
          {Stroke::kOpen, {0.05, 0.5, 0.95, 0.5}},
          {Stroke::kOpen, {0.25, 0.75, 0.75, 0.75}}}},  // symmetry
        {L'j',
         {{Stroke::kArc, {0.5, 0.5, 0.3, 0, 2 * kPi}},
          {Stroke::kOpen, {0.5, 0.05, 0.5, 0.95}},
          {Stroke::kOpen, {0.05, 0.5, 0.95, 0.5}}}},                           // position
        {L'k', {{Stroke::kArc, {0.5, 0.25, 0.4, 0, kPi}}}},                    // line profile
        {L'l', {ring, {Stroke::kOpen, {0.35, 0.75, 0.35, 0.25, 0.7, 0.25}}}},  // least material condition
        {L'm',
         {ring, {Stroke::kOpen, {0.28, 0.25, 0.28, 0.75, 0.5, 0.4, 0.72, 0.75, 0.72, 0.25}}}},  // maximum material
        {L'n', {{Stroke::kArc, {0.5, 0.5, 0.3, 0, 2 * kPi}}, {Stroke::kOpen, {0.1, 0.1, 0.9, 0.9}}}},  // diameter
        {L'p',
         {ring,
          {Stroke::kOpen,
           {0.38, 0.25, 0.38, 0.75, 0.6, 0.75, 0.68, 0.67, 0.68, 0.58, 0.6, 0.5, 0.38, 0.5}}}},  // projected zone
        {L'r',
         {{Stroke::kArc, {0.5, 0.5, 0.4, 0, 2 * kPi}}, {Stroke::kArc, {0.5, 0.5, 0.2, 0, 2 * kPi}}}},  // concentricity
        {L's',
         {ring,
          {Stroke::kOpen,
           {0.66, 0.68, 0.58, 0.75, 0.42, 0.75, 0.34, 0.67, 0.34, 0.58, 0.42, 0.5,
            0.58, 0.5,  0.66, 0.42, 0.66, 0.33, 0.58, 0.25, 0.42, 0.25, 0.34, 0.32}}}},  // regardless of feature size
        {L't',
         {{Stroke::kArrow, {0.1, 0.15, 0.45, 0.9}},
          {Stroke::kArrow, {0.5, 0.15, 0.85, 0.9}},
          {Stroke::kOpen, {0.1, 0.15, 0.5, 0.15}}}},        // total runout
        {L'u', {{Stroke::kOpen, {0.05, 0.5, 0.95, 0.5}}}},  // straightness
    };
    const auto it = table.find(wchar_t(std::towlower(code)));
    return it == table.end() ? nullptr : &it->second;
}

class FrameDrawer {
public:
    FrameDrawer(const OdDbFcf& fcf, OdGiWorldDraw& wd, OdGsDbDrawContext& ctx)
        : list_(wd.displayList()),
          ctx_(ctx),
          style_(odDbDimStyleValues(fcf, fcf.dimensionStyle())),
          base_(ctx.traitsOf(fcf)),
          toWorld_(frameToWorld(fcf)) {
        height_ = style_.scaled(style_.textHeight);
        gap_ = std::abs(style_.scaled(style_.gap));
        rowHeight_ = height_ + 2 * gap_;
    }

    void draw(const std::wstring& text) {
        if (!(height_ > 0) || !std::isfinite(height_) || !std::isfinite(rowHeight_)) return;
        const std::vector<std::wstring> rows = split(text, {L"^J", L"\r\n", L"\n"});
        for (std::size_t r = 0; r < rows.size(); ++r) row(split(rows[r], {L"%%v"}), -double(r) * rowHeight_);
    }

private:
    // The frame's plane: x along the direction, y across it, origin at the location.
    static OdAffine2d frameToWorld(const OdDbFcf& fcf) {
        OdGeVector3d normal = fcf.normal();
        if (normal.isZeroLength()) normal = OdGeVector3d::kZAxis;
        normal = normal.normal();
        OdGeVector3d x = fcf.direction() - normal * fcf.direction().dotProduct(normal);
        if (x.isZeroLength()) x = OdGeMatrix3d::planeToWorld(normal) * OdGeVector3d::kXAxis;
        x = x.normal();
        const OdGeVector3d y = normal.crossProduct(x);
        const OdGePoint3d o = fcf.location();
        return {x.x, x.y, y.x, y.y, o.x, o.y};
    }

    // One row centred on y; empty cells take no room.
    void row(const std::vector<std::wstring>& cells, double y) {
        double x = 0;
        std::vector<double> edges;
        for (const std::wstring& cell : cells) {
            if (cell.empty()) continue;
            edges.push_back(x);
            x += std::max(content(piecesOf(cell), x + gap_, y) + 2 * gap_, rowHeight_);
        }
        if (edges.empty()) return;
        const double top = y + rowHeight_ / 2, bottom = y - rowHeight_ / 2;
        useColor(style_.lineColor);
        polyline({{edges.front(), bottom}, {x, bottom}, {x, top}, {edges.front(), top}}, true);
        for (std::size_t i = 1; i < edges.size(); ++i) polyline({{edges[i], bottom}, {edges[i], top}}, false);
    }

    // Draws a cell's pieces from x on the row's middle line; returns their width.
    double content(const std::vector<Piece>& pieces, double x, double y) {
        const double start = x;
        for (const Piece& piece : pieces) {
            if (!piece.symbols) {
                x += text(piece.text, x, y);
                continue;
            }
            for (wchar_t code : piece.text) x += symbol(code, x, y);
        }
        return x - start;
    }

    double text(const std::wstring& contents, double x, double y) {
        useColor(style_.textColor);
        OdGsMTextRequest r;
        r.contents = contents;
        r.style = style_.textStyle;
        r.height = height_;
        r.attachment = 4;
        r.location = {x, y};
        const OdTextLayout layout = odgsLayoutMText(r, ctx_);
        if (layout.empty()) return 0;
        const double width = layout.maxCorner.x - x;
        list_.addText(layout, toWorld_);
        return std::max(width, 0.0);
    }

    // A symbol in a square of the text height centred on y; returns its advance. Letters
    // that are no symbol are written as text.
    double symbol(wchar_t code, double x, double y) {
        const std::vector<Stroke>* strokes = symbolStrokes(code);
        if (!strokes) return text(std::wstring(1, code), x, y);
        const double s = height_;
        auto at = [&](double u, double v) { return OdGePoint2d(x + u * s, y + (v - 0.5) * s); };
        useColor(style_.textColor);
        for (const Stroke& stroke : *strokes) {
            const std::vector<double>& v = stroke.values;
            if (stroke.kind == Stroke::kArc) {
                arc(at(v[0], v[1]), v[2] * s, v[3], v[4]);
                continue;
            }
            std::vector<OdGePoint2d> points;
            for (std::size_t i = 0; i + 1 < v.size(); i += 2) points.push_back(at(v[i], v[i + 1]));
            polyline(points, stroke.kind == Stroke::kClosed);
            if (stroke.kind == Stroke::kArrow) arrowHead(points.back(), points.front(), 0.3 * s);
        }
        return s;
    }

    void arrowHead(const OdGePoint2d& tip, const OdGePoint2d& from, double size) {
        const OdGeVector2d back = (from - tip).normal() * size, side = back.perpVector() * 0.25;
        list_.addFill({{world(tip), world(tip + back + side), world(tip + back - side)}});
    }

    void useColor(int color) { list_.setTraits(odgsTraitsInDimColor(base_, color)); }

    OdGePoint2d world(const OdGePoint2d& p) const {
        const OdTextPoint q = toWorld_.apply({p.x, p.y});
        return {q.x, q.y};
    }

    void polyline(const std::vector<OdGePoint2d>& local, bool closed) {
        std::vector<OdGePoint2d> points;
        points.reserve(local.size());
        for (const OdGePoint2d& p : local) points.push_back(world(p));
        list_.addPolyline(points, closed);
    }

    void arc(const OdGePoint2d& center, double radius, double from, double to) {
        const OdGsArc a{world(center), OdGeVector2d(toWorld_.a, toWorld_.b) * radius,
                        OdGeVector2d(toWorld_.c, toWorld_.d) * radius, from, to};
        list_.addArc(a);
    }

    OdGsDisplayList& list_;
    OdGsDbDrawContext& ctx_;
    OdDbDimStyleValues style_;
    OdGsTraits base_;
    OdAffine2d toWorld_;
    double height_ = 0, gap_ = 0, rowHeight_ = 0;
};

}  // namespace

void odgsDrawFcf(const OdDbFcf& fcf, OdGiWorldDraw& wd, OdGsDbDrawContext& ctx) {
    FrameDrawer(fcf, wd, ctx).draw(fcf.text().str());
}
