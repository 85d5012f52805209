// Picking in a view: which entities the view shows at a point, inside or across a rectangle,
// across a fence or inside a polygon, tested against what the view draws (its display lists),
// in device pixels.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/drawingsdk/gs/gs_model.h"
#include "platform/drawingsdk/gs/gs_view.h"

namespace {

using Mode = OdGsView::SelectionMode;

using Pt = OdTextPoint;

// A drawn line (a single point, an open or closed polyline) or an area, in device pixels.
struct Piece {
    std::vector<Pt> points;
    bool closed = false;
    // Set for the loops of fills and for text and image boxes: a point or selection strictly
    // inside such a piece counts, not just one at its lines.
    bool filled = false;
};

// One entity in one placement. An entity inside an arrayed block gives a leaf for each copy, with
// the same path and different pieces.
struct Leaf {
    std::vector<std::uint64_t> path;
    std::vector<Piece> pieces;
};

// Nesting deeper than this is taken for a cycle; arrays are looked at up to this many copies.
constexpr int kMaxDepth = 32;
constexpr int kMaxArrayCopies = 4096;

// Twice the signed area of the triangle o, a, b. The sign tells on which side of the line from o
// to a the point b lies, and 0 means all three are in line: (0,0), (4,0), (0,3) gives 12.
double cross(const Pt& o, const Pt& a, const Pt& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Tests only the box around a and b, so it answers correctly only for a p already known to be in
// line with them, as segmentsMeet makes sure by a zero cross product.
bool onSegment(const Pt& a, const Pt& b, const Pt& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool segmentsMeet(const Pt& a, const Pt& b, const Pt& c, const Pt& d) {
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // A true crossing: each segment's ends lie strictly on opposite sides of the other.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    // Touching counts as meeting: an end on the other segment, or segments in line that overlap. A
    // segment of no length, as forEachSegment makes of a single point, is found here too when it
    // lies on the other.
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c)) ||
           (d4 == 0 && onSegment(a, b, d));
}

// Counts the edges to the right of p; an odd number means inside, whichever way the polygon winds.
// An empty polygon contains nothing.
bool insidePolygon(const std::vector<Pt>& polygon, const Pt& p) {
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Pt &a = polygon[i], &b = polygon[j];
        // An end exactly at p's height counts as not above it, so a corner shared by two edges
        // isn't counted twice. Level edges fail the first test, which keeps the division from a
        // zero divisor.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

double distanceToSegment(const Pt& a, const Pt& b, const Pt& p) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // The foot of the perpendicular, held to the segment's ends. For (0,0) to (10,0) and p =
    // (13,4), t is 1.3, clamped to 1, and the distance is 5. A segment of no length measures to
    // its one point.
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + dx * t - p.x, a.y + dy * t - p.y);
}

template <class F>
void forEachSegment(const Piece& piece, F&& f) {
    const size_t n = piece.points.size();
    // A lone point goes out as a segment of no length, so that the meeting and distance tests work
    // on it unchanged.
    if (n == 1) f(piece.points[0], piece.points[0]);
    for (size_t i = 0; i + 1 < n; ++i) f(piece.points[i], piece.points[i + 1]);
    // With two points the closing segment would only repeat the first one.
    if (piece.closed && n > 2) f(piece.points[n - 1], piece.points[0]);
}

// The selection's outline: a polygon, or for a fence an open line.
struct Region {
    std::vector<Pt> outline;
    bool fence = false;
    bool window = false;

    bool contains(const Pt& p) const { return !fence && insidePolygon(outline, p); }
    bool outlineMeets(const Pt& a, const Pt& b) const {
        const size_t n = outline.size();
        // Four corners give i = 0 to 3, the last edge running from corner 3 back to corner 0; a
        // fence of four points stops at i = 2 and stays open.
        for (size_t i = 0; i + 1 < n + (fence ? 0 : 1); ++i)
            if (segmentsMeet(a, b, outline[i], outline[(i + 1) % n])) return true;
        return false;
    }
    bool holds(const Piece& piece) const {
        bool all = !piece.points.empty();
        for (const Pt& p : piece.points) all = all && contains(p);
        // Points inside aren't enough: with a concave outline a line between two inside points can
        // leave and come back. A piece that merely touches the outline isn't held either.
        forEachSegment(piece, [&](const Pt& a, const Pt& b) { all = all && !outlineMeets(a, b); });
        return all;
    }
    bool touches(const Piece& piece) const {
        bool hit = false;
        for (const Pt& p : piece.points) hit = hit || contains(p);
        // Finds lines that pass right through the region with both ends outside it.
        forEachSegment(piece, [&](const Pt& a, const Pt& b) { hit = hit || outlineMeets(a, b); });
        // A selection wholly inside an area touches the area.
        return hit || (piece.filled && piece.points.size() > 2 && insidePolygon(piece.points, outline.front()));
    }
};

Pt apply(const OdAffine2d& t, const OdGePoint2d& p) { return t.apply({p.x, p.y}); }

void addArc(const OdGsArc& arc, const OdAffine2d& toDevice, Piece& piece) {
    // About one sample every four pixels of the larger radius.
    const Pt c = apply(toDevice, arc.center);
    // The axes are vectors, so their tips are transformed as points and the centre subtracted
    // afterwards, which cancels the translation.
    const Pt major = apply(toDevice, arc.center + arc.major), minor = apply(toDevice, arc.center + arc.minor);
    const double pixels = std::max(std::hypot(major.x - c.x, major.y - c.y), std::hypot(minor.x - c.x, minor.y - c.y));
    // A full circle of radius 100 pixels gets 157 steps; one of radius 5 would get 7 and is raised
    // to 8.
    const int n = std::clamp(static_cast<int>((arc.end - arc.start) * pixels / 4.0), 8, 512);
    for (int i = 0; i <= n; ++i) {
        const double t = arc.start + (arc.end - arc.start) * i / n;
        piece.points.push_back(apply(toDevice, arc.center + arc.major * std::cos(t) + arc.minor * std::sin(t)));
    }
}

// Transforms each corner by itself, so in a rotated view the piece is the turned rectangle and not
// the larger upright box around it.
Piece boxPiece(const OdGsBox& box, const OdAffine2d& toDevice) {
    Piece piece;
    piece.closed = piece.filled = true;
    for (auto [x, y] :
         {std::pair{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}})
        piece.points.push_back(toDevice.apply({x, y}));
    return piece;
}

// Adds to `out` a leaf for the record itself, if it draws anything of its own, and by recursion
// the leaves of what its block references hold. The contents of a reference come before the
// record's own leaf. `toWorld` leads from the record's coordinates to the world, and `outer` holds
// the references around it, nearest first.
void gatherLeaves(const OdGsDisplayList& list, const OdGsEntityRecord& record, const OdAffine2d& toWorld,
                  const OdAffine2d& worldToDevice, const std::vector<std::uint64_t>& outer, int depth,
                  std::vector<Leaf>& out) {
    Leaf own{{record.id}, {}};
    own.path.insert(own.path.end(), outer.begin(), outer.end());
    const OdAffine2d toDevice = toWorld.then(worldToDevice);
    for (std::uint32_t i = 0; i < record.primitiveCount; ++i) {
        const OdGsPrimitive& prim = list.primitives()[record.firstPrimitive + i];
        Piece piece;
        switch (prim.kind) {
            case OdGsPrimitiveKind::kPolyline:
            case OdGsPrimitiveKind::kPoint:
                for (std::uint32_t k = 0; k < prim.count; ++k)
                    piece.points.push_back(apply(toDevice, list.points()[prim.first + k]));
                piece.closed = prim.closed;
                break;
            case OdGsPrimitiveKind::kArc: addArc(list.arcs()[prim.first], toDevice, piece); break;
            case OdGsPrimitiveKind::kFill: {
                const OdGsFill& fill = list.fills()[prim.first];
                std::uint32_t start = fill.firstPoint;
                for (std::uint32_t l = 0; l < fill.loopCount; ++l) {
                    // Loops lie one after another in the point array, and each end is the index
                    // past its last point: a first point of 10 with ends 14 and 18 gives points 10
                    // to 13 and 14 to 17.
                    const std::uint32_t end = list.loopEnds()[fill.firstLoop + l];
                    Piece loop;
                    loop.closed = loop.filled = true;
                    for (std::uint32_t k = start; k < end; ++k)
                        loop.points.push_back(apply(toDevice, list.points()[k]));
                    if (!loop.points.empty()) own.pieces.push_back(std::move(loop));
                    start = end;
                }
                break;
            }
            case OdGsPrimitiveKind::kText:
            // Text and images are tested by the box of the whole record, not by their glyphs or
            // pixels.
            case OdGsPrimitiveKind::kImage: piece = boxPiece(record.box, toDevice); break;
            case OdGsPrimitiveKind::kInstance: {
                const OdGsInstance& inst = list.instances()[prim.first];
                if (!inst.block || depth >= kMaxDepth) break;
                const double c = std::cos(inst.rotation), s = std::sin(inst.rotation);
                int copies = 0;
                // The limit holds for rows and columns together: of a 100 by 100 array, 40 full
                // rows and 96 copies of the next are looked at.
                for (int row = 0; row < inst.rows && copies < kMaxArrayCopies; ++row)
                    for (int col = 0; col < inst.columns && copies < kMaxArrayCopies; ++col, ++copies) {
                        const double ox = col * inst.columnSpacing, oy = row * inst.rowSpacing;
                        // The spacing runs along the reference's rotated axes: with a rotation of
                        // 90 degrees and a column spacing of 10, column 1 is moved by (0, 10).
                        const OdAffine2d placed =
                            inst.transform.then(OdAffine2d::translation(ox * c - oy * s, ox * s + oy * c));
                        const OdAffine2d childToWorld = placed.then(toWorld);
                        odgsForEachRecord(
                            *inst.block, [&](const OdGsDisplayList& block, const OdGsEntityRecord& child) {
                                // `own.path` already names this reference and everything around
                                // it, so it serves as the child's outer path; it must not be moved
                                // away before this loop ends.
                                gatherLeaves(block, child, childToWorld, worldToDevice, own.path, depth + 1, out);
                            });
                    }
                break;
            }
        }
        // Fills have stored their loops already and references have filled leaves of their own, so
        // both leave `piece` empty here.
        if (!piece.points.empty()) own.pieces.push_back(std::move(piece));
    }
    if (!own.pieces.empty()) out.push_back(std::move(own));
}

// Zero inside an area, otherwise the distance to the nearest segment of any piece.
double distanceTo(const Leaf& leaf, const Pt& p) {
    double best = std::numeric_limits<double>::max();
    for (const Piece& piece : leaf.pieces) {
        if (piece.filled && piece.points.size() > 2 && insidePolygon(piece.points, p)) return 0.0;
        forEachSegment(piece, [&](const Pt& a, const Pt& b) { best = std::min(best, distanceToSegment(a, b, p)); });
    }
    return best;
}

// Reads points by index without checking; hitsOf compares their number with pointsNeeded first.
Region regionOf(const std::vector<OdGePoint2d>& points, Mode mode, double aperture) {
    Region region;
    auto rectangle = [&](double x0, double y0, double x1, double y1) {
        region.outline = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    switch (mode) {
        case Mode::kPoint:
            rectangle(points[0].x - aperture, points[0].y - aperture, points[0].x + aperture, points[0].y + aperture);
            break;
        case Mode::kBox:
        case Mode::kWindow:
        case Mode::kCrossing:
            rectangle(points[0].x, points[0].y, points[1].x, points[1].y);
            // From x = 100 to x = 160 a kBox is a window, from 100 to 40 a crossing; equal x
            // counts as a window.
            region.window = mode == Mode::kWindow || (mode == Mode::kBox && points[1].x >= points[0].x);
            break;
        case Mode::kFence:
        case Mode::kWPoly:
        case Mode::kCPoly:
            for (const OdGePoint2d& p : points) region.outline.push_back({p.x, p.y});
            region.fence = mode == Mode::kFence;
            region.window = mode == Mode::kWPoly;
            break;
    }
    return region;
}

size_t pointsNeeded(Mode mode) {
    switch (mode) {
        case Mode::kPoint: return 1;
        case Mode::kFence: return 2;
        case Mode::kWPoly:
        case Mode::kCPoly: return 3;
        default: return 2;
    }
}

// One entity found: its path (the entity, then each block reference it lies in, nearest first)
// and, for kPoint, the pixels between the point and its nearest line.
struct Hit {
    std::vector<std::uint64_t> path;
    double distance = 0.0;
};

std::vector<Hit> hitsOf(const OdGsView& view, const std::vector<OdGePoint2d>& devicePoints, Mode mode,
                        double aperture) {
    if (devicePoints.size() < pointsNeeded(mode))
        throw OdError(eInvalidInput, OdString(L"too few points for the selection"));
    const Region region = regionOf(devicePoints, mode, std::max(aperture, 0.0));
    OdGsBox regionBox;
    for (const Pt& p : region.outline) regionBox.add(p.x, p.y);
    const OdAffine2d worldToDevice = view.worldToDevice2d();

    std::vector<Hit> hits;
    for (const auto& content : view.contents()) {
        if (!content.model || content.model->renderType() == OdGsModel::kDirect) continue;
        auto list = content.model->displayList(content.drawable.get(), 0, &view);
        if (!list) continue;
        // only the entities near the region: a pick under the cursor of a large drawing must not
        // look at each of its entities
        const OdGsBox near = odgsTransformBox(regionBox, worldToDevice.inverse());
        odgsForEachRecordMeeting(*list, near, [&](const OdGsDisplayList& owner, const OdGsEntityRecord& record) {
            // The box taken back to world coordinates grows when the view is rotated, so records
            // are tested again in pixels. The return skips this record only, and the search goes
            // on.
            if (!odgsTransformBox(record.box, worldToDevice).intersects(regionBox)) return;
            std::vector<Leaf> leaves;
            gatherLeaves(owner, record, OdAffine2d(), worldToDevice, {}, 0, leaves);
            // A window decides for the record as a whole: one piece outside drops a block
            // reference with all it holds, while otherwise every leaf becomes a hit.
            if (region.window) {
                // Taken only whole: every part of every leaf inside.
                for (const Leaf& leaf : leaves)
                    for (const Piece& piece : leaf.pieces)
                        if (!region.holds(piece)) return;
                for (Leaf& leaf : leaves) hits.push_back({std::move(leaf.path), 0.0});
                return;
            }
            // Here each leaf stands by itself: of a block reference only the entities that are
            // touched become hits.
            for (Leaf& leaf : leaves) {
                if (std::none_of(leaf.pieces.begin(), leaf.pieces.end(),
                                 [&](const Piece& piece) { return region.touches(piece); }))
                    continue;
                const double distance =
                    mode == Mode::kPoint ? distanceTo(leaf, {devicePoints[0].x, devicePoints[0].y}) : 0.0;
                hits.push_back({std::move(leaf.path), distance});
            }
        });
    }
    if (mode == Mode::kPoint) {
        // Reversing first lets the stable sort put the later found first among equals: A at 2, B
        // at 0 and C at 2 pixels end as B, C, A.
        std::reverse(hits.begin(), hits.end());
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    }
    return hits;
}

// A hit's path as nodes, the entity's node first, each pointing at the next.
class PathNode : public OdGiPathNode {
public:
    PathNode(std::uint64_t id, const PathNode* parent) : id_(id), parent_(parent) {}
    const OdGiPathNode* parent() const override { return parent_; }
    std::uint64_t persistentDrawableId() const override { return id_; }
    std::int64_t selectionMarker() const override { return 0; }

private:
    std::uint64_t id_;
    // Not owned; points into the same vector of nodes, which must neither move nor go away while
    // the path is in use.
    const PathNode* parent_;
};

}  // namespace

void OdGsView::select(const OdGePoint2d* points, int numPoints, OdGsSelectionReactor* reactor, SelectionMode mode,
                      double aperture) const {
    if (!reactor) throw OdError(eInvalidInput, OdString(L"a selection needs a reactor to report to"));
    // A negative count becomes an empty list, which hitsOf refuses with an exception.
    const std::vector<OdGePoint2d> devicePoints(points, points + std::max(numPoints, 0));
    for (const Hit& hit : hitsOf(*this, devicePoints, mode, aperture)) {
        std::vector<PathNode> nodes;
        // The nodes point at each other inside the vector, so it must not reallocate while they
        // are added.
        nodes.reserve(hit.path.size());
        // built from the outermost reference in, so that each node's parent already exists
        for (auto id = hit.path.rbegin(); id != hit.path.rend(); ++id)
            nodes.emplace_back(*id, nodes.empty() ? nullptr : &nodes.back());
        // The last node built is the entity itself. The nodes live only until this hit is done, so
        // a reactor that needs the path later must copy it. Returning false ends the reporting.
        if (!reactor->selected(nodes.back(), *this)) return;
    }
}
