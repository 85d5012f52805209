// Multilines as their style shows them: a line per element through the points the multiline
// saved, the style's fill between the outermost elements, its miters and its end caps.

#include <algorithm>
#include <cmath>

#include "platform/drawingsdk/db/db_mline.h"
#include "platform/drawingsdk/gs/entity_draw.h"

namespace {

// The multiline style's flags (group 70) and colours (group 62: the fill's, then one per element).
struct MlineStyle {
    // Bits that combine: 17 asks for the fill and a square start cap.
    enum : int {
        kFill = 1,
        kMiters = 2,
        kStartSquare = 16,
        kStartRound = 64,
        kEndSquare = 256,
        kEndRound = 1024,
    };
    int flags = 0;
    int fillColor = 256;
    std::vector<int> elementColors;
};

// Relies on the order of the groups, as 62 is the fill's colour before group 71 and an element's
// after it. The sequence 70 = 17, 62 = 3, 71 = 2, 62 = 1, 62 = 5 gives flags 17, fill colour 3 and
// element colours 1 and 5. If the style can't be opened, the defaults mean no fill, miters or
// caps, and lines in the multiline's own colour.
MlineStyle styleOf(const OdDbMline& mline) {
    MlineStyle style;
    OdDbObjectPtr record = mline.styleId().openObject();
    if (!record) return style;
    bool inElements = false;
    for (const auto& g : record->keptGroups()) {
        if (g.code == 71) inElements = true;
        if (g.code == 70 && !inElements) style.flags = int(g.integer);
        if (g.code == 62 && inElements) style.elementColors.push_back(int(g.integer));
        if (g.code == 62 && !inElements) style.fillColor = int(g.integer);
    }
    return style;
}

OdGePoint2d xy(const OdGePoint3d& p) { return {p.x, p.y}; }

// Colour 0 (by block) and 256 (by layer) of a style part mean the multiline's own.
void useColor(OdGsDisplayList& list, OdGsTraits traits, int color) {
    if (color > 0 && color < 256) traits.color = OdGsColor::index(unsigned(color));
    list.setTraits(traits);
}

// Half a circle from one outermost element's end to the other's, bulging away from the line.
std::vector<OdGePoint2d> roundCap(const OdGePoint2d& a, const OdGePoint2d& b, const OdGeVector2d& outward) {
    const OdGePoint2d centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const OdGeVector2d r = a - centre;
    // The cross product's sign tells which way to turn from a to pass the outward side. For a =
    // (0, 1), b = (0, -1) and outward (-1, 0) it is 1, so the arc turns counterclockwise and its
    // middle is (-1, 0).
    const bool ccw = r.x * outward.y - r.y * outward.x > 0;
    constexpr int kSteps = 24;
    std::vector<OdGePoint2d> pts;
    // Both ends are included, giving 25 points 7.5 degrees apart, from a to b.
    for (int i = 0; i <= kSteps; ++i) {
        const double t = (ccw ? M_PI : -M_PI) * i / kSteps, c = std::cos(t), s = std::sin(t);
        pts.push_back(centre + OdGeVector2d(r.x * c - r.y * s, r.x * s + r.y * c));
    }
    return pts;
}

}  // namespace

void odgsDrawMline(const OdDbMline& mline, OdGsDisplayList& list, OdGsDbDrawContext& ctx) {
    const std::vector<OdDbMline::Vertex> vertices = mline.segments();
    std::size_t elements = 0;
    for (const auto& v : vertices) elements = std::max(elements, v.elementParameters.size());
    // Without a segment or any element offsets, just the vertex points are joined and the style is
    // not read. Past this return there are at least two vertices and one element, which the
    // indexing below depends on.
    if (vertices.size() < 2 || elements == 0) {
        std::vector<OdGePoint2d> centre;
        for (const auto& v : vertices) centre.push_back(xy(v.point));
        list.addPolyline(centre, mline.isClosed());
        return;
    }
    // element e at each vertex
    std::vector<std::vector<OdGePoint2d>> lines(elements);
    for (const auto& v : vertices)
        for (std::size_t e = 0; e < elements; ++e) {
            // A vertex lacking this element's parameters counts as offset 0, so every line keeps
            // one point per vertex and the same index means the same vertex in all of them.
            const auto& p = e < v.elementParameters.size() ? v.elementParameters[e] : std::vector<double>{};
            // The first parameter is the distance along the miter: point (10, 0), miter (0, 1) and
            // 0.5 give (10, 0.5).
            lines[e].push_back(xy(v.point + v.miter * (p.empty() ? 0.0 : p[0])));
        }
    // the outermost elements by their offset at the first vertex
    std::size_t low = 0, high = 0;
    // With offsets 0.5, -0.5 and 0, high is element 0 and low is element 1. On a tie the earlier
    // element stays.
    const auto& first = vertices.front().elementParameters;
    auto offset = [&](std::size_t e) { return e < first.size() && !first[e].empty() ? first[e][0] : 0.0; };
    for (std::size_t e = 1; e < elements; ++e) {
        if (offset(e) < offset(low)) low = e;
        if (offset(e) > offset(high)) high = e;
    }
    const MlineStyle style = styleOf(mline);
    const OdGsTraits traits = ctx.traitsOf(mline);
    const bool closed = mline.isClosed();
    // The fill goes into the list ahead of the element lines that border it.
    if (style.flags & MlineStyle::kFill) {
        useColor(list, traits, style.fillColor);
        if (closed) {
            list.addFill({lines[high], lines[low]});
        } else {
            // Out along one edge and back along the other, so that the outline does not cross over
            // itself at the ends.
            std::vector<OdGePoint2d> outline = lines[high];
            outline.insert(outline.end(), lines[low].rbegin(), lines[low].rend());
            list.addFill({outline});
        }
    }
    for (std::size_t e = 0; e < elements; ++e) {
        // Elements beyond the style's colours get 256, the multiline's own colour.
        useColor(list, traits, e < style.elementColors.size() ? style.elementColors[e] : 256);
        list.addPolyline(lines[e], closed);
    }
    // Miters and caps are drawn in the multiline's own colour, not the last element's.
    list.setTraits(traits);
    // An open multiline leaves out its two ends, which belong to the caps: of four vertices, 1 and
    // 2 get a miter, while a closed one gets all four.
    if (style.flags & MlineStyle::kMiters)
        for (std::size_t i = closed ? 0 : 1; i + (closed ? 0 : 1) < vertices.size(); ++i)
            list.addPolyline({lines[low][i], lines[high][i]}, false);
    if (closed) return;
    // Square and round are tested separately, so a style with both flags gets both.
    auto cap = [&](std::size_t i, bool square, bool round, const OdGeVector2d& outward) {
        if (square) list.addPolyline({lines[low][i], lines[high][i]}, false);
        if (round) list.addPolyline(roundCap(lines[low][i], lines[high][i], outward), false);
    };
    const std::size_t last = vertices.size() - 1;
    // Each vector points from the neighbouring vertex to the end, away from the line. Any element
    // would do for this, as roundCap uses it just to pick a side.
    const OdGeVector2d startOut = lines[0][0] - lines[0][1], endOut = lines[0][last] - lines[0][last - 1];
    if (!mline.suppressesStartCaps())
        cap(0, style.flags & MlineStyle::kStartSquare, style.flags & MlineStyle::kStartRound, startOut);
    if (!mline.suppressesEndCaps())
        cap(last, style.flags & MlineStyle::kEndSquare, style.flags & MlineStyle::kEndRound, endOut);
}
