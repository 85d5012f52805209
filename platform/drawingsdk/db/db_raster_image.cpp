/*
 * Ties image and wipeout entities to their DXF groups and works out the clip outline and world
 * extents from what was read. Both classes use one field list and differ here only in DXF name and
 * subclass marker. The clip boundary has no member of its own: the groups from code 71 on stay as
 * read, and clipBoundary parses them afresh at each call.
 */
#include "platform/drawingsdk/db/db_raster_image.h"

#include "platform/drawingsdk/db/db_kept_group_cursor.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbRasterImage, OdDbEntity, L"IMAGE")
ODDB_DEFINE_MEMBERS(OdDbWipeout, OdDbRasterImage, L"WIPEOUT")

namespace {
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

// The class is a parameter because ODDB_FIELD binds each member through the class that owns the
// table.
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
    // Built on the first call, so the parent's table is ready whatever order the files are
    // initialised in.
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "IMAGE", {{"AcDbRasterImage", {ODDB_IMAGE_FIELDS(OdDbRasterImage)}, 71}});
    return fields;
}

// Derives from the entity's fields, not the image's; otherwise a wipeout would carry the
// AcDbRasterImage subclass as well as its own.
const OdDbClassFields& OdDbWipeout::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "WIPEOUT", {{"AcDbWipeout", {ODDB_IMAGE_FIELDS(OdDbWipeout)}, 71}});
    return fields;
}

void OdDbRasterImage::setPlacement(const OdGePoint3d& origin, const OdGeVector3d& uPixel, const OdGeVector3d& vPixel,
                                   const OdGePoint2d& size) {
    assertWriteEnabled();
    m_origin = origin;
    m_u = uPixel;
    m_v = vPixel;
    m_size = size;
}

std::vector<OdGePoint2d> OdDbRasterImage::clipBoundary() const {
    std::vector<OdGePoint2d> pts;
    // Slots count from one, so 2 is the subclass after the entity's own.
    OdDbKeptGroupCursor c(keptGroups(), 2);
    if (!c.seek(91)) return pts;
    size_t n = c.boundedCount(c.integer(91));
    // Stops at the declared count or at the first group that is not a 14, whichever comes first.
    for (size_t i = 0; i < n && c.atCode(14); ++i) pts.push_back(c.point(14));
    return pts;
}

OdResult OdDbRasterImage::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    // Pixel vectors times the pixel counts give the full sides: a pixel of (0.5, 0, 0) and 200
    // columns make (100, 0, 0).
    OdGeVector3d u = m_u * m_size.x, v = m_v * m_size.y;
    // Corners of the image (pixel centres start half a pixel in).
    OdGePoint3d o = m_origin;
    // All four corners are needed, since in a rotated image any of them can hold an extreme.
    e.addPoint(o);
    e.addPoint(o + u);
    e.addPoint(o + v);
    e.addPoint(o + u + v);
    extents = e;
    return eOk;
}
