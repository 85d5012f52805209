/*
 * Describes single-line texts, attributes and multi-line texts to the DXF reader and writer as
 * field tables, and works out the boxes they cover. The contents of a multi-line text stay outside
 * its table: dxfInGroup gathers their bytes and dxfInFinished turns them into the string, so what
 * was read shows in the object after that last call. On output dxfOutKept and dxfOutXData both ask
 * columnsChangeForm, which keeps their decisions about column data in step. For extents,
 * boxCorners computes four world points from the current fields on each call, and the two extents
 * methods gather them.
 */
#include "platform/drawingsdk/db/db_texts.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_mtext_column_forms.h"
#include "platform/drawingsdk/db/db_ocs.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbText, OdDbEntity, L"TEXT")
ODDB_DEFINE_MEMBERS(OdDbAttributeDefinition, OdDbText, L"ATTDEF")
ODDB_DEFINE_MEMBERS(OdDbAttribute, OdDbText, L"ATTRIB")
ODDB_DEFINE_MEMBERS(OdDbMText, OdDbEntity, L"MTEXT")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;

}  // namespace

// The part of the AcDbText list that texts, attribute definitions and attributes share. It has an
// empty entity name and leaves out the vertical mode, because that goes in group 73 for a text but
// in group 74 for the attribute classes. The static is built on the first call, and later calls
// return the same object.
const OdDbClassFields& OdDbText::textBaseFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "",
        {{"AcDbText",
          {ODDB_RARE_FIELD(thickness, "thickness", 39, kDouble, {}, kOpt),
           ODDB_FIELD(OdDbText, m_position, "insert", 10, kPoint3d),
           ODDB_FIELD(OdDbText, m_height, "height", 40, kDouble),
           ODDB_FIELD(OdDbText, m_text, "text", 1, kString, {}, kFieldOneLine),
           ODDB_FIELD(OdDbText, m_rotation, "rotation", 50, kAngle, {}, kOpt),
           ODDB_FIELD(OdDbText, m_widthFactor, "width", 41, kDouble, {1, 0, 0}, kOpt),
           ODDB_RARE_FIELD(oblique, "oblique", 51, kAngle, {}, kOpt),
           ODDB_FIELD(OdDbText, m_style, "style", 7, kTextStyle, {}, kOpt),
           ODDB_FIELD(OdDbText, m_generation, "text_generation_flag", 71, kInt16, {}, kOpt),
           ODDB_FIELD(OdDbText, m_horzMode, "halign", 72, kInt16, {}, kOpt),
           ODDB_FIELD(OdDbText, m_alignment, "align_point", 11, kPoint3d, {}, kOpt),
           ODDB_RARE_FIELD(normal, "extrusion", 210, kVector3d, kZ, kOpt)}}});
    return fields;
}

// Adds the vertical mode in a second AcDbText section, after the shared fields.
const OdDbClassFields& OdDbText::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &textBaseFields(), "TEXT", {{"AcDbText", {ODDB_FIELD(OdDbText, m_vertMode, "valign", 73, kInt16, {}, kOpt)}}});
    return fields;
}

void OdDbText::setDatabaseDefaults(OdDbDatabase* db) {
    OdDbEntity::setDatabaseDefaults(db);
    // The caller may pass null for an object already in a database. With neither, the style and
    // height stay as they are.
    if (!db) db = database();
    if (!db) return;
    m_style = db->getTEXTSTYLE();
    // A height of 0 counts as not set, so a height given earlier survives; the style above is
    // replaced regardless.
    if (m_height == 0) m_height = db->header().getDouble("$TEXTSIZE", 2.5);
}

// Corner i takes the right edge when bit 0 is set and the top edge when bit 1 is set, so the order
// is lower left, lower right, upper left, upper right. That is not a walk around the outline.
std::array<OdGePoint3d, 4> OdDbText::boxCorners() const {
    // Without the font's metrics: each character about as wide as high times the width factor.
    double len = 0;
    // Characters above 0x2E80 count as a full height wide, the others as 0.7 of it. "AB" at height
    // 2 and width factor 1 gives 1.4 * 2 = 2.8.
    for (wchar_t c : m_text.str()) len += (c > 0x2E80) ? 1.0 : 0.7;
    double w = len * m_height * m_widthFactor, h = m_height;
    // The alignment point counts as soon as either mode differs from left or baseline; a plain
    // text hangs on its insertion point.
    OdGePoint3d anchor = (m_horzMode != OdDb::kTextLeft || m_vertMode != OdDb::kTextBase) ? m_alignment : m_position;
    double x0 = 0;
    if (m_horzMode == OdDb::kTextCenter || m_horzMode == OdDb::kTextMid)
        x0 = -w / 2;
    else if (m_horzMode == OdDb::kTextRight)
        x0 = -w;
    else if (m_horzMode == OdDb::kTextAlign || m_horzMode == OdDb::kTextFit) {
        // Aligned and fitted texts start at the insertion point and reach towards the alignment
        // point, so the box is at least as long as the distance between the two. The estimate wins
        // when it is longer.
        anchor = m_position;
        w = std::max(w, m_position.distanceTo(m_alignment));
    }
    // The anchor lies at y = 0 in the text's own axes: top alignment puts the box below it, middle
    // alignment half below, and the other modes rest the box on it.
    double y0 = m_vertMode == OdDb::kTextTop ? -h : m_vertMode == OdDb::kTextVertMid ? -h / 2 : 0;
    std::array<OdGePoint3d, 4> corners;
    const OdGeVector3d& n = rareValues().normal;
    if (odDbIsIdentityNormal(n)) {
        // The corners rotated in the drawing plane, summed in the order the general transform sums them.
        double c = std::cos(m_rotation), s = std::sin(m_rotation);
        for (int i = 0; i < 4; ++i) {
            double x = x0 + (i & 1 ? w : 0), y = y0 + (i & 2 ? h : 0);
            corners[i] = {c * x - s * y + anchor.x, s * x + c * y + anchor.y, anchor.z};
        }
    } else {
        // Applied from right to left: turn about the anchor, move to the anchor in the text's
        // plane, then go from that plane to the world. The anchor is in plane coordinates, so the
        // move has to come before planeToWorld.
        OdGeMatrix3d m = OdGeMatrix3d::planeToWorld(n) * OdGeMatrix3d::translation(anchor.asVector()) *
                         OdGeMatrix3d::rotation(m_rotation, OdGeVector3d::kZAxis);
        for (int i = 0; i < 4; ++i) corners[i] = m * OdGePoint3d(x0 + (i & 1 ? w : 0), y0 + (i & 2 ? h : 0), 0);
    }
    return corners;
}

OdResult OdDbText::getGeomExtents(OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    for (const OdGePoint3d& corner : boxCorners()) e.addPoint(corner);
    extents = e;
    return eOk;
}

// Transforms the corners before boxing them. Transforming a finished box instead would enlarge it
// under a rotation.
OdResult OdDbText::getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const {
    OdGeExtents3d e;
    for (const OdGePoint3d& corner : boxCorners()) e.addPoint(xform * corner);
    extents = e;
    return eOk;
}

// Here group 73 holds the field length, which is why the vertical mode sits in 74. Building on
// OdDbText::classFields instead of textBaseFields would claim 73 twice.
const OdDbClassFields& OdDbAttributeDefinition::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &textBaseFields(), "ATTDEF",
        {{"AcDbAttributeDefinition",
          {ODDB_FIELD(OdDbAttributeDefinition, m_prompt, "prompt", 3, kString),
           ODDB_FIELD(OdDbAttributeDefinition, m_tag, "tag", 2, kString),
           ODDB_FIELD(OdDbAttributeDefinition, m_attFlags, "flags", 70, kInt16),
           ODDB_FIELD(OdDbAttributeDefinition, m_fieldLength, "field_length", 73, kInt16, {}, kOpt),
           ODDB_FIELD(OdDbAttributeDefinition, m_vertMode, "valign", 74, kInt16, {}, kOpt)}}});
    return fields;
}

const OdDbClassFields& OdDbAttribute::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&textBaseFields(), "ATTRIB",
                                {{"AcDbAttribute",
                                  {ODDB_FIELD(OdDbAttribute, m_tag, "tag", 2, kString),
                                   ODDB_FIELD(OdDbAttribute, m_attFlags, "flags", 70, kInt16),
                                   ODDB_FIELD(OdDbAttribute, m_fieldLength, "field_length", 73, kInt16, {}, kOpt),
                                   ODDB_FIELD(OdDbAttribute, m_vertMode, "valign", 74, kInt16, {}, kOpt)}}});
    return fields;
}

// The contents have no entry here, since groups 1 and 3 need joining and splitting; dxfInGroup and
// dxfOutGroups handle them.
const OdDbClassFields& OdDbMText::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "MTEXT",
        {{"AcDbMText",
          {ODDB_FIELD(OdDbMText, m_location, "insert", 10, kPoint3d),
           ODDB_FIELD(OdDbMText, m_height, "char_height", 40, kDouble),
           ODDB_FIELD(OdDbMText, m_width, "width", 41, kDouble),
           ODDB_FIELD(OdDbMText, m_definedHeight, "defined_height", 46, kDouble, {}, kOpt, OdDb::vAC21),
           ODDB_FIELD(OdDbMText, m_attachment, "attachment_point", 71, kInt16),
           ODDB_FIELD(OdDbMText, m_direction, "flow_direction", 72, kInt16),
           ODDB_FIELD(OdDbMText, m_style, "style", 7, kTextStyle, {}, kOpt),
           ODDB_FIELD(OdDbMText, m_normal, "extrusion", 210, kVector3d, kZ, kOpt),
           ODDB_FIELD(OdDbMText, m_xDirection, "text_direction", 11, kVector3d, {}, kOpt),
           ODDB_FIELD(OdDbMText, m_actualWidth, "rect_width", 42, kDouble, {}, kOpt),
           ODDB_FIELD(OdDbMText, m_actualHeight, "rect_height", 43, kDouble, {}, kOpt),
           ODDB_FIELD(OdDbMText, m_rotation, "rotation", 50, kAngle, {}, kOpt),
           ODDB_FIELD(OdDbMText, m_spacingStyle, "line_spacing_style", 73, kInt16, {1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbMText, m_spacingFactor, "line_spacing_factor", 44, kDouble, {1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbMText, m_background, "bg_fill", 90, kInt32, {}, kOpt),
           ODDB_FIELD(OdDbMText, m_fillColor, "bg_fill_color", 63, kInt16, {}, kOpt),
           ODDB_FIELD(OdDbMText, m_fillTrueColor, "bg_fill_true_color", 421, kInt32, {-1, 0, 0}, kOpt),
           ODDB_FIELD(OdDbMText, m_fillScale, "box_fill_scale", 45, kDouble, {1.5, 0, 0}, kOpt),
           ODDB_FIELD(OdDbMText, m_fillTransparency, "bg_fill_transparency", 441, kInt32, {}, kOpt)}}});
    return fields;
}

bool OdDbMText::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    if ((g.code == 3 || g.code == 1) && (slot == 0 || slot == 2)) {
        // Long texts come in chunks of group 3 followed by the last one in group 1.
        if (!m_readChunks) {
            // Cleared at the first chunk only; the flag then stays set until dxfInFinished, so
            // later chunks are appended.
            m_lastChunk.clear();
            m_readChunks = true;
        }
        // Chunks are joined as raw bytes and converted once at the end, so a multi-byte character
        // cut between two groups is whole again by then.
        m_lastChunk.append(g.text);
        return true;
    }
    return OdDbEntity::dxfInGroup(slot, g, context);
}

// Without any chunk the contents stay untouched. Otherwise the swap releases the buffer's memory,
// which clear() would keep, and resetting the flag lets the object be read again.
void OdDbMText::dxfInFinished(OdDbDxfReadContext&) {
    if (m_readChunks) {
        m_contents = OdString(std::string_view(m_lastChunk));
        std::string().swap(m_lastChunk);
        m_readChunks = false;
    }
}

void OdDbMText::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    OdDbEntity::dxfOutGroups(slot, filer);
    if (slot != 2) return;
    // Chunks of at most 250 characters, never splitting a character.
    const std::wstring& text = m_contents.str();
    size_t pos = 0;
    constexpr size_t kChunk = 250;
    // A text of 600 characters gives two groups 3 of 250 and a group 1 of 100. One of exactly 250
    // goes into group 1 alone, and an empty text still writes an empty group 1.
    while (text.size() - pos > kChunk) {
        filer.wrString(3, OdString(std::wstring_view(text).substr(pos, kChunk)));
        pos += kChunk;
    }
    filer.wrString(1, OdString(std::wstring_view(text).substr(pos)));
}

// The embedded object is tried first and the extended data only when that yields nothing. The
// text's own defined height, when positive, overrides the one found with the columns.
OdDbMTextColumns OdDbMText::columns() const {
    OdDbMTextColumns c;
    double definedHeight = 0.0;
    if (!odDbReadEmbeddedColumns(keptGroups(), c, definedHeight))
        odDbReadExtendedDataColumns(xdataGroups(), c, definedHeight);
    c.height = m_definedHeight > 0 ? m_definedHeight : definedHeight;
    return c;
}

std::vector<OdDbHandle> OdDbMText::linkedColumns() const { return odDbReadLinkedColumnHandles(xdataGroups()); }

std::vector<OdDbHandle> OdDbMText::frameEntities() const { return odDbReadBorderHandles(xdataGroups()); }

// From 2018 on the columns go in the embedded object, before in extended data, which older
// readers do not know: a save to the other side of that boundary moves them to the other form.
bool OdDbMText::columnsChangeForm(const OdDbDxfFiler& filer) const {
    const bool embeds = filer.dwgVersion() >= OdDb::vAC32;
    // Compares the form the target version wants with the form held now. True does not mean there
    // are columns: a text without an embedded object saved to vAC32 also gets true, so callers
    // check the column type too.
    return embeds != (odDbEmbeddedObjectStart(keptGroups()) != keptGroups().end());
}

void OdDbMText::dxfOutKept(int slot, OdDbDxfFiler& filer) const {
    if (slot != 2 || !columnsChangeForm(filer)) return OdDbEntity::dxfOutKept(slot, filer);
    const OdDbKeptGroups& kept = keptGroups();
    const auto embedded = odDbEmbeddedObjectStart(kept);
    // Kept groups from the start of the embedded object onwards are dropped. When there is none,
    // the loop runs through all of them and the object is written after it.
    for (auto g = kept.begin(); g != embedded; ++g)
        if (g->slot == slot) filer.wrKept(*g);
    const OdDbMTextColumns c = columns();
    if (embedded == kept.end() && c.type != OdDbMTextColumns::Type::kNone)
        odDbWriteEmbeddedColumns(filer, {m_attachment, direction(), m_location, m_width}, c);
}

void OdDbMText::dxfOutXData(OdDbDxfFiler& filer) const {
    if (!columnsChangeForm(filer)) return OdDbEntity::dxfOutXData(filer);
    const OdDbMTextColumns c = columns();
    if (c.type == OdDbMTextColumns::Type::kNone) return OdDbEntity::dxfOutXData(filer);
    // The null pointer tells the writer that the columns go in the embedded object; for an earlier
    // version it gets the columns to write here.
    odDbWriteExtendedDataColumns(filer, xdataGroups(), filer.dwgVersion() >= OdDb::vAC32 ? nullptr : &c);
}

// The direction in world coordinates. A stored direction vector takes precedence over the rotation
// angle.
OdGeVector3d OdDbMText::direction() const {
    if (!m_xDirection.isZeroLength()) return m_xDirection.normal();
    // On a plane seen from below (extrusion -z) a text saved without a direction runs along the
    // world's x axis turned by its rotation, as its neighbours saved with one show; the plane's
    // own x axis runs the other way.
    const OdGeVector3d n = m_normal;
    if (std::abs(n.x) < 1e-12 && std::abs(n.y) < 1e-12 && n.z < 0)
        return {std::cos(m_rotation), std::sin(m_rotation), 0};
    OdGeMatrix3d m = OdGeMatrix3d::planeToWorld(m_normal);
    return m * OdGeVector3d(std::cos(m_rotation), std::sin(m_rotation), 0);
}

// The angle in the text's plane. A stored direction is brought into plane axes first; atan2 may
// return a negative angle, so one full turn is added: (0, -1, 0) under a +z normal gives 3/2 pi,
// not -1/2 pi.
double OdDbMText::rotation() const {
    if (m_xDirection.isZeroLength()) return m_rotation;
    OdGeVector3d local = OdGeMatrix3d::planeToWorld(m_normal).inverse() * m_xDirection;
    double a = std::atan2(local.y, local.x);
    return a < 0 ? a + Oda2PI : a;
}

void OdDbMText::setRotation(double angle) {
    assertWriteEnabled();
    m_rotation = angle;
    // direction() and rotation() prefer a stored vector, so the new angle would have no effect
    // unless it is cleared.
    m_xDirection = OdGeVector3d();
}

bool OdDbMText::boxCorners(std::array<OdGePoint3d, 4>& corners) const {
    // The measured size is used when there is one, else the frame width and the height of a single
    // character.
    double w = m_actualWidth > 0 ? m_actualWidth : m_width;
    double h = m_actualHeight > 0 ? m_actualHeight : m_height;
    // Columns stand side by side: the box takes all of them, as last laid out where the drawing
    // says, else their whole frame, however much one column measures.
    const OdDbMTextColumns c = columns();
    if (c.active()) {
        w = std::max({w, c.laidOutWidth, c.frameWidth()});
        h = std::max({h, c.laidOutHeight, c.frameHeight()});
    }
    // Written as a negation so that NaN fails as well as a negative size; the corners are then
    // left unset.
    if (!(w >= 0) || !(h >= 0)) return false;
    // Attachment points run from 1 to 9 in rows from the top left. For 5, col and row are both 1,
    // giving x0 = -w / 2 and y0 = -h / 2; for 1 the box hangs down from the location, with x0 = 0
    // and y0 = -h.
    int col = (m_attachment - 1) % 3, row = (m_attachment - 1) / 3;
    double x0 = -w * col / 2.0, y0 = -h + h * row / 2.0;
    OdGeVector3d dx = direction();
    OdGeVector3d n = m_normal.isZeroLength() ? OdGeVector3d::kZAxis : m_normal.normal();
    // The upward axis stands square to both the normal and the writing direction, so the box
    // follows a turned or tilted text.
    OdGeVector3d dy = n.crossProduct(dx).normal();
    for (int i = 0; i < 4; ++i) corners[i] = m_location + dx * (x0 + (i & 1 ? w : 0)) + dy * (y0 + (i & 2 ? h : 0));
    return true;
}

OdResult OdDbMText::getGeomExtents(OdGeExtents3d& extents) const {
    std::array<OdGePoint3d, 4> corners;
    // On failure the caller's extents keep their former value.
    if (!boxCorners(corners)) return eInvalidInput;
    OdGeExtents3d e;
    for (const OdGePoint3d& corner : corners) e.addPoint(corner);
    extents = e;
    return eOk;
}

OdResult OdDbMText::getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const {
    std::array<OdGePoint3d, 4> corners;
    if (!boxCorners(corners)) return eInvalidInput;
    OdGeExtents3d e;
    for (const OdGePoint3d& corner : corners) e.addPoint(xform * corner);
    extents = e;
    return eOk;
}
