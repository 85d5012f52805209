/*
 * Ties the smaller drawing entities (points, solids, faces, hatches, viewports, images,
 * multilines, modeler bodies, proxies) to their DXF groups and works out the extents of those that
 * have geometry here. The classFields() functions build, once on first call, a static table that
 * pairs group codes with members. Data without a field, such as hatch loops or image clip points,
 * stays in the entity's kept groups and is parsed again whenever it is asked for, mostly through
 * the forward-only KeptCursor over slot 2. The hatch setters write kept groups in the order the
 * readers take them, so a change to one side needs the same change to the other. A hatch takes its
 * pattern or solid fill first, then its loops, then its gradient.
 */
#include "platform/drawingsdk/db/db_misc_entities.h"

#include <cmath>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/rx/rx_class.h"

// The second argument names the parent class, so a trace counts as a solid and a wipeout as a
// raster image. The field tables below do not follow these parents: they all start from
// OdDbEntity's table.
ODDB_DEFINE_MEMBERS(OdDbPoint, OdDbEntity, L"POINT")
ODDB_DEFINE_MEMBERS(OdDbSolid, OdDbEntity, L"SOLID")
ODDB_DEFINE_MEMBERS(OdDbTrace, OdDbSolid, L"TRACE")
ODDB_DEFINE_MEMBERS(OdDbFace, OdDbEntity, L"3DFACE")
ODDB_DEFINE_MEMBERS(OdDbHatch, OdDbEntity, L"HATCH")
ODDB_DEFINE_MEMBERS(OdDbViewport, OdDbEntity, L"VIEWPORT")
ODDB_DEFINE_MEMBERS(OdDbRasterImage, OdDbEntity, L"IMAGE")
ODDB_DEFINE_MEMBERS(OdDbWipeout, OdDbRasterImage, L"WIPEOUT")
ODDB_DEFINE_MEMBERS(OdDbMline, OdDbEntity, L"MLINE")
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbModelerGeometry, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbRegion, OdDbModelerGeometry, L"REGION")
ODDB_DEFINE_MEMBERS(OdDb3dSolid, OdDbModelerGeometry, L"3DSOLID")
ODDB_DEFINE_MEMBERS(OdDbBody, OdDbModelerGeometry, L"BODY")
ODDB_DEFINE_MEMBERS(OdDbMLeader, OdDbEntity, L"MULTILEADER")
ODDB_DEFINE_MEMBERS(OdDbProxyEntity, OdDbEntity, L"ACAD_PROXY_ENTITY")

namespace {
// Default for the optional extrusion fields: the normal of an entity that lies in the world XY
// plane.
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;

// Takes a point from the plane coordinates that belong to a normal into world coordinates. The
// comparison is exact on purpose of speed only: for (0, 0, 1) the two systems are the same, and a
// normal that is off by a rounding error merely takes the matrix path.
OdGePoint3d ocsToWorld(const OdGeVector3d& normal, const OdGePoint3d& p) {
    return (normal.x == 0 && normal.y == 0 && normal.z == 1) ? p : OdGeMatrix3d::planeToWorld(normal) * p;
}

// Walks the kept groups of one subclass in order.
class KeptCursor {
public:
    // Collects pointers to the groups of one slot in their kept order. The groups are not copied,
    // so the list must neither change nor go away while the cursor is in use.
    KeptCursor(const OdDbKeptGroups& groups, int slot) {
        for (const auto& g : groups)
            if (g.slot == slot) list_.push_back(&g);
    }
    // Null past the last group, which makes atCode() false there; loops that test atCode()
    // therefore end by themselves on a list that is cut short.
    const OdDbKeptGroup* peek() const { return pos_ < list_.size() ? list_[pos_] : nullptr; }
    bool atCode(int code) const { return peek() && peek()->code == code; }
    // The next group when it has the code, else null (nothing consumed).
    const OdDbKeptGroup* take(int code) {
        if (!atCode(code)) return nullptr;
        return list_[pos_++];
    }
    // When the next group has another code this returns the default and stays where it is.
    // Optional groups can thus be read in a fixed order without testing for them first, but a
    // group that nobody takes blocks all reads after it.
    double real(int code, double dflt = 0) {
        auto g = take(code);
        return g ? (g->type == OdDxfType::kDouble ? g->real : static_cast<double>(g->integer)) : dflt;
    }
    // Converts by the type stored in the group, as real() does, so that a count kept as a double
    // is still read from the member that holds it; the fraction is cut off.
    int64_t integer(int code, int64_t dflt = 0) {
        auto g = take(code);
        return g ? (g->type == OdDxfType::kDouble ? static_cast<int64_t>(g->real) : g->integer) : dflt;
    }
    // The y of a point has the code of its x plus 10: point(11) reads 11, then 21. A missing y
    // gives 0 and consumes nothing.
    OdGePoint2d point(int code) {
        double x = real(code), y = real(code + 10);
        return {x, y};
    }
    // Skips to the next group with the code; false when there is none.
    bool seek(int code) {
        while (pos_ < list_.size() && list_[pos_]->code != code) ++pos_;
        return pos_ < list_.size();
    }
    // Moves past one group whatever its code, and does nothing at the end.
    void skip() {
        if (pos_ < list_.size()) ++pos_;
    }
    bool done() const { return pos_ >= list_.size(); }
    size_t remaining() const { return list_.size() - pos_; }

private:
    // Borrowed pointers into the entity's kept groups.
    std::vector<const OdDbKeptGroup*> list_;
    // Stays within 0 and list_.size(), as take(), seek() and skip() check before they step;
    // remaining() relies on this, since its unsigned subtraction would otherwise wrap.
    size_t pos_ = 0;
};

// Counts read from files never reserve more than the groups that could follow.
size_t boundedCount(int64_t count, const KeptCursor& cursor) {
    // A negative count means nothing to read. Otherwise a count of 1000000 with 12 groups left
    // becomes 12. The cursor comes by reference and the count is read before the call, so the
    // count's own group is no longer among those left.
    if (count < 0) return 0;
    return static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(cursor.remaining())));
}
}  // namespace

const OdDbClassFields& OdDbPoint::classFields() {
    // A function-local static is built on the first call, by one thread while others wait, and the
    // reference returned stays good for the rest of the run.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "POINT",
                                {{"AcDbPoint",
                                  {ODDB_FIELD(OdDbPoint, m_position, "location", 10, kPoint3d),
                                   ODDB_FIELD(OdDbPoint, m_thickness, "thickness", 39, kDouble, {}, kOpt),
                                   ODDB_FIELD(OdDbPoint, m_normal, "extrusion", 210, kVector3d, kZ, kOpt),
                                   ODDB_FIELD(OdDbPoint, m_xAngle, "angle", 50, kAngle, {}, kOpt)}}});
    return fields;
}

OdResult OdDbPoint::getGeomExtents(OdGeExtents3d& extents) const {
    // A box of no size at the position, which is taken as a world point and not turned by the
    // normal.
    extents = OdGeExtents3d(m_position, m_position);
    return eOk;
}

const OdDbClassFields& OdDbSolid::classFields() {
    // Solids use the subclass name AcDbTrace, the same as traces; the two tables differ in the DXF
    // name.
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "SOLID",
        {{"AcDbTrace",
          {ODDB_FIELD(OdDbSolid, m_c0, "vtx0", 10, kPoint3d), ODDB_FIELD(OdDbSolid, m_c1, "vtx1", 11, kPoint3d),
           ODDB_FIELD(OdDbSolid, m_c2, "vtx2", 12, kPoint3d), ODDB_FIELD(OdDbSolid, m_c3, "vtx3", 13, kPoint3d),
           ODDB_FIELD(OdDbSolid, m_thickness, "thickness", 39, kDouble, {}, kOpt),
           ODDB_FIELD(OdDbSolid, m_normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});
    return fields;
}

const OdDbClassFields& OdDbTrace::classFields() {
    // Lists the solid's six fields again for OdDbTrace instead of deriving from OdDbSolid's table,
    // so AcDbTrace is added once, directly after the entity's own part. A field added to the solid
    // has to be added here as well.
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "TRACE",
        {{"AcDbTrace",
          {ODDB_FIELD(OdDbTrace, m_c0, "vtx0", 10, kPoint3d), ODDB_FIELD(OdDbTrace, m_c1, "vtx1", 11, kPoint3d),
           ODDB_FIELD(OdDbTrace, m_c2, "vtx2", 12, kPoint3d), ODDB_FIELD(OdDbTrace, m_c3, "vtx3", 13, kPoint3d),
           ODDB_FIELD(OdDbTrace, m_thickness, "thickness", 39, kDouble, {}, kOpt),
           ODDB_FIELD(OdDbTrace, m_normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});
    return fields;
}

OdResult OdDbSolid::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    // The corners are plane coordinates of m_normal, so each is turned into world coordinates
    // before it widens the box. Collecting in a local box means that what the caller had in
    // extents is replaced, not extended.
    for (int i = 0; i < 4; ++i) e.addPoint(ocsToWorld(m_normal, getPointAt(i)));
    extents = e;
    return eOk;
}

const OdDbClassFields& OdDbFace::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "3DFACE",
        {{"AcDbFace",
          {ODDB_FIELD(OdDbFace, m_c0, "vtx0", 10, kPoint3d), ODDB_FIELD(OdDbFace, m_c1, "vtx1", 11, kPoint3d),
           ODDB_FIELD(OdDbFace, m_c2, "vtx2", 12, kPoint3d), ODDB_FIELD(OdDbFace, m_c3, "vtx3", 13, kPoint3d),
           ODDB_FIELD(OdDbFace, m_invisibleEdges, "invisible_edge", 70, kInt16, {}, kOpt)}}});
    return fields;
}

// Indexes 0 to 2 pick the first three corners; whatever else is passed writes the fourth.
void OdDbFace::setVertexAt(int index, const OdGePoint3d& p) {
    assertWriteEnabled();
    (index == 0 ? m_c0 : index == 1 ? m_c1 : index == 2 ? m_c2 : m_c3) = p;
}

OdResult OdDbFace::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    // Unlike a solid's, a face's corners are used as they are: the entity has no normal and its
    // corners can lie anywhere in space.
    for (int i = 0; i < 4; ++i) e.addPoint(getVertexAt(i));
    extents = e;
    return eOk;
}

const OdDbClassFields& OdDbHatch::classFields() {
    // The 91 that ends the subclass entry is also the code loops() looks for first: boundary
    // paths, pattern lines and gradient have no fields here and are read from the kept groups.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "HATCH",
                                {{"AcDbHatch",
                                  {ODDB_FIELD(OdDbHatch, m_elevation, "elevation", 10, kPoint3d),
                                   ODDB_FIELD(OdDbHatch, m_normal, "extrusion", 210, kVector3d, kZ),
                                   ODDB_FIELD(OdDbHatch, m_pattern, "pattern_name", 2, kString),
                                   ODDB_FIELD(OdDbHatch, m_solid, "solid_fill", 70, kInt16),
                                   ODDB_FIELD(OdDbHatch, m_associative, "associative", 71, kInt16)},
                                  91}});
    return fields;
}

// The pattern type is ignored. The name alone decides, in upper or lower case, whether the hatch
// is solid, and setPolylineLoops() later reads m_solid to choose which groups to write.
void OdDbHatch::setPattern(HatchPatternType, const OdString& name) {
    assertWriteEnabled();
    m_pattern = name;
    m_solid = name.iCompare(L"SOLID") == 0 ? 1 : 0;
}

void OdDbHatch::setSolidFill() { setPattern(kPreDefined, L"SOLID"); }

// Parses the boundary paths out of the kept groups. Code 91 gives their number, and each path
// starts with 92, its type flags. Every inner loop checks both the bounded count and the code of
// the next group, so a wrong count ends a list early instead of reading groups that belong to
// something else.
std::vector<OdDbHatchLoop> OdDbHatch::loops() const {
    std::vector<OdDbHatchLoop> result;
    KeptCursor c(keptGroups(), 2);
    if (!c.seek(91)) return result;
    size_t count = boundedCount(c.integer(91), c);
    for (size_t i = 0; i < count && c.atCode(92); ++i) {
        OdDbHatchLoop loop;
        loop.type = static_cast<int32_t>(c.integer(92));
        if (loop.isPolyline()) {
            // In a polyline path 72 tells whether bulges follow; in a path of edges the same code
            // starts each edge and gives its kind. The flags in 92 must therefore be looked at
            // first.
            bool hasBulge = c.integer(72) != 0;
            loop.closed = c.integer(73, 1) != 0;
            size_t n = boundedCount(c.integer(93), c);
            for (size_t k = 0; k < n && c.atCode(10); ++k) {
                loop.vertices.push_back(c.point(10));
                // One bulge is stored for each vertex, 0 for a straight segment, so vertices and
                // bulges always have the same length and share their indexes.
                loop.bulges.push_back(hasBulge ? c.real(42) : 0.0);
            }
        } else {
            // For a path of edges 93 counts edges, not groups. Capping it by the groups left is
            // still right, because an edge takes at least one group.
            size_t n = boundedCount(c.integer(93), c);
            for (size_t k = 0; k < n && c.atCode(72); ++k) {
                OdDbHatchEdge e;
                e.type = static_cast<OdDbHatchEdge::Type>(c.integer(72));
                switch (e.type) {
                    case OdDbHatchEdge::kLine:
                        e.start = c.point(10);
                        e.end = c.point(11);
                        break;
                    case OdDbHatchEdge::kCirArc:
                        e.center = c.point(10);
                        e.radius = c.real(40);
                        e.startAngle = c.real(50);
                        e.endAngle = c.real(51);
                        e.counterClockwise = c.integer(73, 1) != 0;
                        break;
                    case OdDbHatchEdge::kEllArc: {
                        e.center = c.point(10);
                        OdGePoint2d major = c.point(11);
                        e.majorAxis = OdGeVector2d(major.x, major.y);
                        e.ratio = c.real(40);
                        e.startAngle = c.real(50);
                        e.endAngle = c.real(51);
                        e.counterClockwise = c.integer(73, 1) != 0;
                        break;
                    }
                    case OdDbHatchEdge::kSpline: {
                        e.degree = static_cast<int>(c.integer(94, 3));
                        bool rational = c.integer(73) != 0;
                        // The value is not used, but the group has to be consumed: with the cursor
                        // still on 74, the counts under 95 and 96 would both read as 0 and the
                        // spline would come out empty.
                        c.integer(74);
                        size_t nk = boundedCount(c.integer(95), c);
                        size_t nc = boundedCount(c.integer(96), c);
                        for (size_t j = 0; j < nk && c.atCode(40); ++j) e.knots.push_back(c.real(40));
                        for (size_t j = 0; j < nc && c.atCode(10); ++j) {
                            e.controlPoints.push_back(c.point(10));
                            // A weight missing from a rational spline counts as 1. A spline that
                            // is not rational and has no 42 groups keeps an empty weight list.
                            if (rational || c.atCode(42)) e.weights.push_back(c.real(42, 1));
                        }
                        if (c.atCode(97)) {
                            size_t nf = boundedCount(c.integer(97), c);
                            for (size_t j = 0; j < nf && c.atCode(11); ++j) e.fitPoints.push_back(c.point(11));
                            // The two points under 12 and 13 are read only to move the cursor past
                            // them, to the groups that follow the edge.
                            if (c.atCode(12)) c.point(12);
                            if (c.atCode(13)) c.point(13);
                        }
                        break;
                    }
                    default:
                        k = n;  // unknown edge kind: the rest of the loop cannot be read
                        break;
                }
                // An edge of unknown kind is dropped while the edges before it stay. The cursor
                // then rests inside the unknown edge, so the path is stored as it is, and reading
                // usually ends there because the next group is not a 92.
                if (e.type >= OdDbHatchEdge::kLine && e.type <= OdDbHatchEdge::kSpline)
                    loop.edges.push_back(std::move(e));
            }
        }
        // Source boundary objects.
        size_t sources = boundedCount(c.integer(97), c);
        // The handles are passed over, not returned; without this the cursor would stop at the
        // first 330 and the next path's 92 would not be found.
        for (size_t k = 0; k < sources && c.atCode(330); ++k) c.skip();
        result.push_back(std::move(loop));
    }
    return result;
}

OdDbHatch::HatchStyle OdDbHatch::hatchStyle() const {
    KeptCursor c(keptGroups(), 2);
    // Searches from the first kept group on every call, as the other single-value readers do. The
    // number is cast without a range check, so callers may meet values outside the enum.
    return c.seek(75) ? static_cast<HatchStyle>(c.integer(75)) : kNormal;
}

double OdDbHatch::patternAngle() const {
    KeptCursor c(keptGroups(), 2);
    return c.seek(52) ? c.real(52) : 0.0;
}

double OdDbHatch::patternScale() const {
    KeptCursor c(keptGroups(), 2);
    // The default is 1, not 0, because the result is a factor.
    return c.seek(41) ? c.real(41, 1) : 1.0;
}

// Reads the line definitions that follow their count in code 78. A line is 53, then 43 to 46, then
// 79 with the number of dashes and one 49 for each dash. A line without dashes is continuous and
// leaves the list empty.
std::vector<OdDbHatchPatternLine> OdDbHatch::patternLines() const {
    std::vector<OdDbHatchPatternLine> lines;
    KeptCursor c(keptGroups(), 2);
    if (!c.seek(78)) return lines;
    size_t n = boundedCount(c.integer(78), c);
    for (size_t i = 0; i < n && c.atCode(53); ++i) {
        OdDbHatchPatternLine line;
        line.angle = c.real(53);
        line.base.x = c.real(43);
        line.base.y = c.real(44);
        line.offset.x = c.real(45);
        line.offset.y = c.real(46);
        size_t dashes = boundedCount(c.integer(79), c);
        for (size_t k = 0; k < dashes && c.atCode(49); ++k) line.dashes.push_back(c.real(49));
        lines.push_back(std::move(line));
    }
    return lines;
}

bool OdDbHatch::isGradient() const {
    KeptCursor c(keptGroups(), 2);
    return c.seek(450) && c.integer(450) != 0;
}

std::vector<uint32_t> OdDbHatch::gradientColors() const {
    std::vector<uint32_t> colors;
    // Takes all 421 groups in order without a cursor, since other groups stand between the
    // colours. The mask keeps the low 24 bits: 0xC3FF8000 becomes 0xFF8000.
    for (const auto& g : keptGroups())
        if (g.slot == 2 && g.code == 421) colors.push_back(static_cast<uint32_t>(g.integer) & 0xFFFFFF);
    return colors;
}

double OdDbHatch::gradientAngle() const {
    KeptCursor c(keptGroups(), 2);
    return c.seek(460) ? c.real(460) : 0.0;
}

OdString OdDbHatch::gradientName() const {
    for (const auto& g : keptGroups())
        if (g.slot == 2 && g.code == 470) return OdString(std::string_view(g.text));
    return {};
}

// Replaces all boundary paths with closed polylines. Everything in slot 2 is erased first,
// gradient included, so setGradient() has to come after this call, and the pattern or solid fill
// before it. The bulges may be fewer than the loops, or empty, for straight sides.
void OdDbHatch::setPolylineLoops(const std::vector<std::vector<OdGePoint2d>>& loops,
                                 const std::vector<std::vector<double>>& bulges) {
    assertWriteEnabled();
    OdDbKeptGroups& kept = keptGroupsForWrite();
    std::erase_if(kept, [](const OdDbKeptGroup& g) { return g.slot == 2; });
    // The type follows from the code, and the readers use it to choose between real and integer. A
    // value therefore has to be passed in the argument that fits its code: put(10, x) but put(93,
    // 0, n).
    auto put = [&kept](int code, double real, int64_t integer = 0) {
        OdDbKeptGroup g;
        g.code = static_cast<int16_t>(code);
        g.slot = 2;
        g.type = odDxfCodeType(code);
        g.real = real;
        g.integer = integer;
        kept.push_back(g);
    };
    put(91, 0, static_cast<int64_t>(loops.size()));
    for (size_t i = 0; i < loops.size(); ++i) {
        bool hasBulge = i < bulges.size() && !bulges[i].empty();
        // In DXF, bit 2 marks a polyline path and bit 1 an external one. The first loop gets 2 | 1
        // = 3 and later ones get 2, so the outer boundary belongs first in the list.
        put(92, 0, 2 | (i == 0 ? 1 : 0));
        put(72, 0, hasBulge ? 1 : 0);
        put(73, 0, 1);
        put(93, 0, static_cast<int64_t>(loops[i].size()));
        for (size_t k = 0; k < loops[i].size(); ++k) {
            put(10, loops[i][k].x);
            put(20, loops[i][k].y);
            // Once a loop has bulges, every vertex gets a 42. With 4 vertices and 2 bulges the
            // last two are written as 0, which makes their sides straight.
            if (hasBulge) put(42, k < bulges[i].size() ? bulges[i][k] : 0.0);
        }
        put(97, 0, 0);
    }
    put(75, 0, 1);
    put(76, 0, 1);
    if (!m_solid) {
        put(52, 0);
        put(41, 1);
        put(77, 0, 0);
        put(78, 0, 0);
    }
    put(98, 0, 0);
}

// Makes the hatch solid, then appends the gradient groups behind those already in slot 2, leaving
// the boundary paths untouched.
void OdDbHatch::setGradient(const OdString& name, uint32_t color1, uint32_t color2, double angle) {
    assertWriteEnabled();
    setSolidFill();
    OdDbKeptGroups& kept = keptGroupsForWrite();
    auto put = [&kept](int code, double real, int64_t integer = 0, const std::string& text = {}) {
        OdDbKeptGroup g;
        g.code = static_cast<int16_t>(code);
        g.slot = 2;
        g.type = odDxfCodeType(code);
        g.real = real;
        g.integer = integer;
        g.text = text;
        kept.push_back(g);
    };
    put(450, 0, 1);
    put(451, 0, 0);
    put(452, 0, 0);
    // The 2 agrees with the two colours written in the loop below.
    put(453, 0, 2);
    put(460, angle);
    put(461, 0);
    put(462, 0);
    for (uint32_t color : {color1, color2}) {
        put(463, 0);
        // Masked to 24 bits like the reading side, so gradientColors() gives back color1 and
        // color2 in this order without whatever stood in their top byte.
        put(421, 0, color & 0xFFFFFF);
    }
    put(470, 0, 0, name.toUtf8());
}

// uPixel and vPixel are the steps of a single pixel, not the sides of the image; size is the
// number of pixels along each.
void OdDbRasterImage::setPlacement(const OdGePoint3d& origin, const OdGeVector3d& uPixel, const OdGeVector3d& vPixel,
                                   const OdGePoint2d& size) {
    assertWriteEnabled();
    m_origin = origin;
    m_u = uPixel;
    m_v = vPixel;
    m_size = size;
}

// Widens the box by points that stand for each piece of boundary, placed at the height of
// m_elevation.z and turned by the normal. The loops are parsed anew on each call, so keep the
// result if it is needed often.
OdResult OdDbHatch::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    for (const auto& loop : loops()) {
        for (const auto& v : loop.vertices) e.addPoint(ocsToWorld(m_normal, OdGePoint3d(v.x, v.y, m_elevation.z)));
        for (const auto& edge : loop.edges) {
            std::vector<OdGePoint2d> pts;
            switch (edge.type) {
                case OdDbHatchEdge::kLine: pts = {edge.start, edge.end}; break;
                case OdDbHatchEdge::kCirArc:
                    // Opposite corners of the square around the full circle, whatever part of it
                    // the arc covers: centre (5, 5) and radius 2 give (7, 7) and (3, 3).
                    pts = {edge.center + OdGeVector2d(edge.radius, edge.radius),
                           edge.center - OdGeVector2d(edge.radius, edge.radius)};
                    break;
                case OdDbHatchEdge::kEllArc: {
                    // The longer half axis is used in both directions, so the square holds the
                    // ellipse however it is rotated; the ratio and the angles are not needed.
                    double r = edge.majorAxis.length();
                    pts = {edge.center + OdGeVector2d(r, r), edge.center - OdGeVector2d(r, r)};
                    break;
                }
                // The control points stand in for the curve, so the box can be larger than the
                // spline itself.
                case OdDbHatchEdge::kSpline: pts = edge.controlPoints; break;
            }
            for (const auto& p : pts) e.addPoint(ocsToWorld(m_normal, OdGePoint3d(p.x, p.y, m_elevation.z)));
        }
    }
    // A hatch without readable boundary has no extents: the caller gets an error and its box stays
    // as it was.
    if (!e.isValidExtents()) return eInvalidInput;
    extents = e;
    return eOk;
}

const OdDbClassFields& OdDbViewport::classFields() {
    // The handles under 340 and 331 have no field here; nonRectClipEntityId() and frozenLayers()
    // find them in the kept groups.
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "VIEWPORT",
        {{"AcDbViewport",
          {ODDB_FIELD(OdDbViewport, m_center, "center", 10, kPoint3d),
           ODDB_FIELD(OdDbViewport, m_width, "width", 40, kDouble),
           ODDB_FIELD(OdDbViewport, m_height, "height", 41, kDouble),
           ODDB_FIELD(OdDbViewport, m_status, "status", 68, kInt16), ODDB_FIELD(OdDbViewport, m_id, "id", 69, kInt16),
           ODDB_FIELD(OdDbViewport, m_viewCenter, "view_center_point", 12, kPoint2d),
           ODDB_FIELD(OdDbViewport, m_snapBase, "snap_base_point", 13, kPoint2d),
           ODDB_FIELD(OdDbViewport, m_snapSpacing, "snap_spacing", 14, kPoint2d),
           ODDB_FIELD(OdDbViewport, m_gridSpacing, "grid_spacing", 15, kPoint2d),
           ODDB_FIELD(OdDbViewport, m_viewDirection, "view_direction_vector", 16, kVector3d),
           ODDB_FIELD(OdDbViewport, m_target, "view_target_point", 17, kPoint3d),
           ODDB_FIELD(OdDbViewport, m_lens, "perspective_lens_length", 42, kDouble),
           ODDB_FIELD(OdDbViewport, m_front, "front_clip_plane_z_value", 43, kDouble),
           ODDB_FIELD(OdDbViewport, m_back, "back_clip_plane_z_value", 44, kDouble),
           ODDB_FIELD(OdDbViewport, m_viewHeight, "view_height", 45, kDouble),
           ODDB_FIELD(OdDbViewport, m_snapAngle, "snap_angle", 50, kAngle),
           ODDB_FIELD(OdDbViewport, m_twist, "view_twist_angle", 51, kAngle),
           ODDB_FIELD(OdDbViewport, m_circleSides, "circle_zoom", 72, kInt16),
           ODDB_FIELD(OdDbViewport, m_statusFlags, "flags", 90, kInt32)}}});
    return fields;
}

// Returns the first 340 whose text parses as a handle. Kept handles are text and are looked up
// only now, so an entity without a database gives a null id.
OdDbObjectId OdDbViewport::nonRectClipEntityId() const {
    OdDbDatabase* db = database();
    for (const auto& g : keptGroups()) {
        OdDbHandle h;
        if (g.slot == 2 && g.code == 340 && db && OdDbHandle::parse(g.text, h)) return db->getOdDbObjectId(h);
    }
    return {};
}

std::vector<OdDbObjectId> OdDbViewport::frozenLayers() const {
    std::vector<OdDbObjectId> ids;
    OdDbDatabase* db = database();
    for (const auto& g : keptGroups()) {
        OdDbHandle h;
        // Handles that do not parse are left out, so the list can be shorter than the number of
        // 331 groups.
        if (g.slot == 2 && g.code == 331 && db && OdDbHandle::parse(g.text, h)) ids.push_back(db->getOdDbObjectId(h));
    }
    return ids;
}

OdResult OdDbViewport::getGeomExtents(OdGeExtents3d& extents) const {
    // Half the size to each side of the centre: width 10 and height 6 around (0, 0, 0) give (-5,
    // -3, 0) to (5, 3, 0).
    extents = OdGeExtents3d(m_center - OdGeVector3d(m_width / 2, m_height / 2, 0),
                            m_center + OdGeVector3d(m_width / 2, m_height / 2, 0));
    return eOk;
}

// The fields that images and wipeouts share. The class is a parameter so that each table can name
// its own class; a field added here appears in both.
#define ODDB_IMAGE_FIELDS(Class)                                                                                    \
    ODDB_FIELD(Class, m_version, "class_version", 90, kInt32), ODDB_FIELD(Class, m_origin, "insert", 10, kPoint3d), \
        ODDB_FIELD(Class, m_u, "u_pixel", 11, kVector3d), ODDB_FIELD(Class, m_v, "v_pixel", 12, kVector3d),         \
        ODDB_FIELD(Class, m_size, "image_size", 13, kPoint2d),                                                      \
        ODDB_FIELD(Class, m_imageDef, "image_def_handle", 340, kObjectId),                                          \
        ODDB_FIELD(Class, m_display, "flags", 70, kInt16), ODDB_FIELD(Class, m_clipping, "clipping", 280, kInt16),  \
        ODDB_FIELD(Class, m_brightness, "brightness", 281, kInt16),                                                 \
        ODDB_FIELD(Class, m_contrast, "contrast", 282, kInt16), ODDB_FIELD(Class, m_fade, "fade", 283, kInt16),     \
        ODDB_FIELD(Class, m_reactor, "image_def_reactor_handle", 360, kObjectId, {}, kOpt)

const OdDbClassFields& OdDbRasterImage::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "IMAGE", {{"AcDbRasterImage", {ODDB_IMAGE_FIELDS(OdDbRasterImage)}, 71}});
    return fields;
}

const OdDbClassFields& OdDbWipeout::classFields() {
    // The image part comes first, in the same place as in an image's table, so the inherited
    // clipBoundary(), which reads slot 2, works for wipeouts too. AcDbWipeout adds a subclass
    // without fields.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "WIPEOUT",
                                {{"AcDbRasterImage", {ODDB_IMAGE_FIELDS(OdDbWipeout)}, 71}, {"AcDbWipeout", {}}});
    return fields;
}

// The points are returned as stored, without the origin or the pixel vectors applied. Reading ends
// at the first group that is not a 14, even if the count promised more.
std::vector<OdGePoint2d> OdDbRasterImage::clipBoundary() const {
    std::vector<OdGePoint2d> pts;
    KeptCursor c(keptGroups(), 2);
    if (!c.seek(91)) return pts;
    size_t n = boundedCount(c.integer(91), c);
    for (size_t i = 0; i < n && c.atCode(14); ++i) pts.push_back(c.point(14));
    return pts;
}

OdResult OdDbRasterImage::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    // Pixel step times number of pixels gives a side: a step of (0.5, 0, 0) and 200 pixels make
    // (100, 0, 0). The box covers the whole image, whatever the clip boundary hides.
    OdGeVector3d u = m_u * m_size.x, v = m_v * m_size.y;
    // Corners of the image (pixel centres start half a pixel in).
    OdGePoint3d o = m_origin;
    e.addPoint(o);
    e.addPoint(o + u);
    e.addPoint(o + v);
    e.addPoint(o + u + v);
    extents = e;
    return eOk;
}

const OdDbClassFields& OdDbMline::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "MLINE",
                                {{"AcDbMline",
                                  {ODDB_FIELD(OdDbMline, m_styleName, "style_name", 2, kString),
                                   ODDB_FIELD(OdDbMline, m_style, "style_handle", 340, kObjectId),
                                   ODDB_FIELD(OdDbMline, m_scale, "scale_factor", 40, kDouble),
                                   ODDB_FIELD(OdDbMline, m_justification, "justification", 70, kInt16),
                                   ODDB_FIELD(OdDbMline, m_flags, "flags", 71, kInt16),
                                   ODDB_FIELD(OdDbMline, m_numVertices, "count", 72, kInt16),
                                   ODDB_FIELD(OdDbMline, m_numElements, "style_element_count", 73, kInt16),
                                   ODDB_FIELD(OdDbMline, m_start, "start_location", 10, kPoint3d),
                                   ODDB_FIELD(OdDbMline, m_normal, "extrusion", 210, kVector3d, kZ)},
                                  11}});
    return fields;
}

// Builds each vertex from three groups: 11 starts a point, 21 and 31 complete the latest one.
// Other codes between vertices are ignored, and a 21 or 31 before the first 11 has no point to go
// to and is dropped. The number of points comes from the groups, not from m_numVertices.
std::vector<OdGePoint3d> OdDbMline::vertices() const {
    std::vector<OdGePoint3d> pts;
    for (const auto& g : keptGroups()) {
        if (g.slot != 2) continue;
        if (g.code == 11)
            pts.emplace_back(g.real, 0, 0);
        else if (g.code == 21 && !pts.empty())
            pts.back().y = g.real;
        else if (g.code == 31 && !pts.empty())
            pts.back().z = g.real;
    }
    return pts;
}

const OdDbClassFields& OdDbModelerGeometry::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "", {{"AcDbModelerGeometry", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDbRegion::classFields() {
    // Repeats the modeler subclass entry because this table, like those of the solid and the body,
    // starts from the entity's table and not from OdDbModelerGeometry's.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "REGION", {{"AcDbModelerGeometry", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDb3dSolid::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "3DSOLID", {{"AcDbModelerGeometry", {}, -1}, {"AcDb3dSolid", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDbBody::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "BODY", {{"AcDbModelerGeometry", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDbMLeader::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "MULTILEADER", {{"AcDbMLeader", {}, -1}});
    return fields;
}

bool OdDbProxyEntity::dxfOutSubclass(int slot) const {
    // False in one case only: for the slot whose number equals the count of subclasses, when the
    // entity's DXF name is not the proxy's own. A proxy that stands for a HELIX, say, then goes
    // without AcDbProxyEntity.
    return slot != static_cast<int>(classFields().subclasses.size()) || m_dxfName.iCompare(L"ACAD_PROXY_ENTITY") == 0;
}

const OdDbClassFields& OdDbProxyEntity::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "ACAD_PROXY_ENTITY",
                                {{"AcDbProxyEntity",
                                  {ODDB_FIELD(OdDbProxyEntity, m_proxyId, "class_id", 90, kInt32),
                                   ODDB_FIELD(OdDbProxyEntity, m_classId, "application_class_id", 91, kInt32)},
                                  92}});
    return fields;
}

namespace {
// Class numbers in DXF start at 500, so 500 is the first record and 503 the one at index 3. Null
// without a database, below 500 or past the end of the list.
const OdDbDxfClassRecord* classRecord(OdDbDatabase* db, int32_t classId) {
    if (!db || classId < 500) return nullptr;
    size_t index = static_cast<size_t>(classId - 500);
    return index < db->dxfClasses().size() ? &db->dxfClasses()[index] : nullptr;
}
}  // namespace

OdString OdDbProxyEntity::originalClassName() const {
    const OdDbDxfClassRecord* c = classRecord(database(), m_classId);
    return c ? c->cppName : OdString();
}

OdString OdDbProxyEntity::originalDxfName() const {
    const OdDbDxfClassRecord* c = classRecord(database(), m_classId);
    // Without a class record the entity's own DXF name is the best answer left;
    // originalClassName() has no such fallback and returns an empty string.
    return c ? c->dxfName : m_dxfName;
}

// Collects the spline a helix carries in its kept groups. The outputs are emptied first, but a
// false result can leave them partly filled, so use them only on true. The weights get one entry
// for each 41 and stay empty if there are none.
bool OdDbProxyEntity::helixSpline(int& degree, std::vector<double>& knots, std::vector<OdGePoint3d>& controlPoints,
                                  std::vector<double>& weights) const {
    knots.clear();
    controlPoints.clear();
    weights.clear();
    degree = 0;
    if (m_dxfName.iCompare(L"HELIX") != 0) return false;
    const OdDbKeptGroups& groups = keptGroups();
    // the spline's groups come first; the helix's own (axis, radius, turns) reuse codes 10 and 40
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const OdDbKeptGroup& g = groups[i];
        if (g.code == 100 && g.text == "AcDbHelix") break;
        const double v = g.type == OdDxfType::kDouble ? g.real : double(g.integer);
        if (!std::isfinite(v)) return false;
        if (g.code == 71)
            degree = int(g.integer);
        else if (g.code == 40)
            knots.push_back(v);
        else if (g.code == 41)
            weights.push_back(v);
        else if (g.code == 10) {
            OdGePoint3d p(v, 0, 0);
            // Each coordinate taken moves i past its group, so the loop does not see it again. A
            // missing 20 or 30 leaves that coordinate at 0.
            if (i + 1 < groups.size() && groups[i + 1].code == 20) p.y = groups[++i].real;
            if (i + 1 < groups.size() && groups[i + 1].code == 30) p.z = groups[++i].real;
            controlPoints.push_back(p);
        }
    }
    // A B-spline needs at least degree + 1 control points and exactly control points + degree + 1
    // knots: degree 3 with 10 points needs 14 knots.
    return degree >= 1 && degree <= 25 && controlPoints.size() > std::size_t(degree) &&
           knots.size() == controlPoints.size() + std::size_t(degree) + 1;
}
