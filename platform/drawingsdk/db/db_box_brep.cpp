#include "platform/drawingsdk/db/db_box_brep.h"

#include <cmath>

namespace {

struct Face {
    std::array<int, 4> cycle;  // corners counter-clockwise seen from outside
    int uEdge;                 // the box edge along the surface's u direction
};

// Bottom, top, front, back, left, right.
constexpr std::array<Face, 6> kFaces = {
    {{{0, 2, 3, 1}, 0}, {{4, 5, 7, 6}, 0}, {{0, 1, 5, 4}, 0}, {{2, 6, 7, 3}, 0}, {{0, 4, 6, 2}, 1}, {{1, 3, 7, 5}, 1}}};

// Where each kind of record starts in the list.
constexpr int kBody = 0, kLump = 1, kShell = 2, kFirstFace = 3, kFirstLoop = 9, kFirstSurface = 15, kFirstCoedge = 21,
              kFirstEdge = 45, kFirstCurve = 57, kFirstVertex = 69, kFirstPoint = 77, kRecords = 85;

using V = OdDbModelerValue;
const V kNone = V::pointer(-1);

V sense(bool reversed) { return V::logical(reversed, "forward", "reversed"); }
V unbounded() { return V::logical(false, "I", "F"); }

}  // namespace

OdDbBoxBrep OdDbBoxBrep::centred(double xLen, double yLen, double zLen) {
    OdDbBoxBrep box;
    box.m_corner = OdGePoint3d(-xLen / 2, -yLen / 2, -zLen / 2);
    box.m_edges = {OdGeVector3d(xLen, 0, 0), OdGeVector3d(0, yLen, 0), OdGeVector3d(0, 0, zLen)};
    return box;
}

bool OdDbBoxBrep::transformBy(const OdGeMatrix3d& xform) {
    std::array<OdGeVector3d, 3> edges;
    for (size_t i = 0; i < 3; ++i) edges[i] = xform * m_edges[i];
    const double volume = std::abs(edges[0].crossProduct(edges[1]).dotProduct(edges[2]));
    if (!(volume > 0) || !std::isfinite(volume)) return false;
    m_corner = xform * m_corner;
    m_edges = edges;
    orient();
    return true;
}

void OdDbBoxBrep::orient() {
    if (m_edges[0].crossProduct(m_edges[1]).dotProduct(m_edges[2]) >= 0) return;
    m_corner = m_corner + m_edges[2];
    m_edges[2] = -m_edges[2];
}

std::array<OdGePoint3d, 8> OdDbBoxBrep::corners() const {
    std::array<OdGePoint3d, 8> out;
    for (int i = 0; i < 8; ++i) {
        OdGePoint3d p = m_corner;
        for (int axis = 0; axis < 3; ++axis)
            if (i & (1 << axis)) p = p + m_edges[static_cast<size_t>(axis)];
        out[static_cast<size_t>(i)] = p;
    }
    return out;
}

const std::array<std::pair<int, int>, 12>& OdDbBoxBrep::edges() {
    static const std::array<std::pair<int, int>, 12> kEdges = {
        {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
    return kEdges;
}

OdDbModelerData OdDbBoxBrep::modelerData(uint32_t layout) const {
    const auto corner = corners();
    const auto& edgeList = edges();
    auto edgeOf = [&](int from, int to, bool& reversed) {
        for (int e = 0; e < 12; ++e) {
            const auto [s, t] = edgeList[static_cast<size_t>(e)];
            if ((s == from && t == to) || (s == to && t == from)) {
                reversed = s != from;
                return e;
            }
        }
        return -1;
    };
    // Each edge's coedges, in the order the faces reach it: its own first, then its partner.
    std::array<std::array<int, 2>, 12> coedgesOfEdge;
    for (auto& pair : coedgesOfEdge) pair = {-1, -1};
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k) {
            bool reversed = false;
            const auto& cycle = kFaces[static_cast<size_t>(f)].cycle;
            const int e = edgeOf(cycle[static_cast<size_t>(k)], cycle[static_cast<size_t>((k + 1) % 4)], reversed);
            auto& pair = coedgesOfEdge[static_cast<size_t>(e)];
            pair[pair[0] < 0 ? 0 : 1] = kFirstCoedge + 4 * f + k;
        }
    }

    OdDbModelerData data;
    data.version = layout;
    data.date = m_date;
    data.records.resize(kRecords);
    const bool withHistory = layout >= kBinaryLayout;
    auto record = [&](int index, const char* type, std::vector<V> values) {
        if (withHistory) values.insert(values.begin() + 1, {V::whole(-1), kNone});
        data.records[static_cast<size_t>(index)] = {type, std::move(values)};
    };
    auto position = [](const OdGePoint3d& p) { return V::position(p.x, p.y, p.z); };
    auto direction = [](const OdGeVector3d& v) {
        const OdGeVector3d u = v.normal();
        return V::vector(u.x, u.y, u.z);
    };

    record(kBody, "body", {kNone, V::pointer(kLump), kNone, kNone});
    record(kLump, "lump", {kNone, kNone, V::pointer(kShell), V::pointer(kBody)});
    record(kShell, "shell", {kNone, kNone, kNone, V::pointer(kFirstFace), kNone, V::pointer(kLump)});
    const OdGeVector3d& a = m_edges[0];
    const OdGeVector3d& b = m_edges[1];
    const OdGeVector3d& c = m_edges[2];
    const std::array<OdGeVector3d, 6> normals = {-a.crossProduct(b), a.crossProduct(b),  -c.crossProduct(a),
                                                 c.crossProduct(a),  -b.crossProduct(c), b.crossProduct(c)};
    for (int f = 0; f < 6; ++f) {
        const Face& face = kFaces[static_cast<size_t>(f)];
        record(kFirstFace + f, "face",
               {kNone, f < 5 ? V::pointer(kFirstFace + f + 1) : kNone, V::pointer(kFirstLoop + f), V::pointer(kShell),
                kNone, V::pointer(kFirstSurface + f), sense(false), V::logical(false, "single", "double")});
        record(kFirstLoop + f, "loop", {kNone, kNone, V::pointer(kFirstCoedge + 4 * f), V::pointer(kFirstFace + f)});
        OdGeVector3d sum;
        for (int k : face.cycle) sum = sum + (corner[static_cast<size_t>(k)] - OdGePoint3d::kOrigin);
        record(kFirstSurface + f, "plane-surface",
               {kNone, position(OdGePoint3d::kOrigin + sum / 4), direction(normals[static_cast<size_t>(f)]),
                direction(m_edges[static_cast<size_t>(face.uEdge)]), V::logical(false, "forward_v", "reverse_v"),
                unbounded(), unbounded(), unbounded(), unbounded()});
        for (int k = 0; k < 4; ++k) {
            bool reversed = false;
            const int e =
                edgeOf(face.cycle[static_cast<size_t>(k)], face.cycle[static_cast<size_t>((k + 1) % 4)], reversed);
            const int self = kFirstCoedge + 4 * f + k;
            const auto& pair = coedgesOfEdge[static_cast<size_t>(e)];
            std::vector<V> values = {kNone,
                                     V::pointer(kFirstCoedge + 4 * f + (k + 1) % 4),
                                     V::pointer(kFirstCoedge + 4 * f + (k + 3) % 4),
                                     V::pointer(pair[0] == self ? pair[1] : pair[0]),
                                     V::pointer(kFirstEdge + e),
                                     sense(reversed),
                                     V::pointer(kFirstLoop + f),
                                     kNone};
            if (withHistory) values.insert(values.end() - 1, V::whole(0));  // before the parameter curve
            record(self, "coedge", std::move(values));
        }
    }
    for (int e = 0; e < 12; ++e) {
        const auto [s, t] = edgeList[static_cast<size_t>(e)];
        const OdGePoint3d& from = corner[static_cast<size_t>(s)];
        const V coedge = V::pointer(coedgesOfEdge[static_cast<size_t>(e)][0]), curve = V::pointer(kFirstCurve + e);
        if (withHistory) {
            // The curve runs from the start point at unit speed.
            record(kFirstEdge + e, "edge",
                   {kNone, V::pointer(kFirstVertex + s), V::number(0), V::pointer(kFirstVertex + t),
                    V::number(corner[static_cast<size_t>(t)].distanceTo(from)), coedge, curve, sense(false),
                    V::text("unknown")});
        } else {
            record(kFirstEdge + e, "edge",
                   {kNone, V::pointer(kFirstVertex + s), V::pointer(kFirstVertex + t), coedge, curve, sense(false)});
        }
        record(kFirstCurve + e, "straight-curve",
               {kNone, position(from), direction(corner[static_cast<size_t>(t)] - from), unbounded(), unbounded()});
    }
    for (int v = 0; v < 8; ++v) {
        int edge = 0;
        while (edgeList[static_cast<size_t>(edge)].first != v && edgeList[static_cast<size_t>(edge)].second != v)
            ++edge;
        std::vector<V> values = {kNone, V::pointer(kFirstEdge + edge), V::pointer(kFirstPoint + v)};
        if (withHistory) values.insert(values.end() - 1, V::whole(2));  // what box corners carry in drawings
        record(kFirstVertex + v, "vertex", std::move(values));
        record(kFirstPoint + v, "point", {kNone, position(corner[static_cast<size_t>(v)])});
    }
    return data;
}
