/*
 * Places a block's contents in a drawing: describes the fields of single inserts, arrayed inserts
 * and tables, builds the transform from block to world, owns the attribute list and computes
 * extents. The extents walk recurses, since a block's entities may themselves be references. A
 * per-thread stack of the blocks being bounded stops cycles and deep nesting. Each reference hands
 * its combined transform down, so the innermost geometry is bounded directly in the target frame.
 */
#include "platform/drawingsdk/db/db_block_reference.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_sequence_end.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbBlockReference, OdDbEntity, L"INSERT")
ODDB_DEFINE_MEMBERS(OdDbMInsertBlock, OdDbBlockReference, L"INSERT")
ODDB_DEFINE_MEMBERS(OdDbTable, OdDbBlockReference, L"ACAD_TABLE")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;

// Extents of nested blocks: the blocks being bounded, outermost first. A block met again inside
// itself is a reference cycle and adds nothing; deep nesting ends the walk.
thread_local std::vector<OdDbObjectId> g_blocksBeingBounded;
// With 32 blocks already on the stack, a further nested reference returns eInvalidInput and its
// caller leaves it out.
constexpr std::size_t kMaxNesting = 32;

// Keeps a block on the stack for one scope, so it is also removed when bounding throws. A copy
// would remove an entry twice, hence no copying.
class BoundingBlock {
public:
    explicit BoundingBlock(const OdDbObjectId& block) { g_blocksBeingBounded.push_back(block); }
    ~BoundingBlock() { g_blocksBeingBounded.pop_back(); }
    BoundingBlock(const BoundingBlock&) = delete;
    BoundingBlock& operator=(const BoundingBlock&) = delete;
};
}  // namespace

// One list for three classes, each of which needs the fields tied to its own type. The optional
// scales and counts default to 1, so an absent group means an unscaled single insert.
#define ODDB_BLOCK_REFERENCE_FIELDS(Class)                                                                    \
    ODDB_FIELD(Class, m_attribsFollow, "attribs_follow", 66, kInt16, {}, kOpt),                               \
        ODDB_FIELD(Class, m_block, "name", 2, kBlock), ODDB_FIELD(Class, m_position, "insert", 10, kPoint3d), \
        ODDB_FIELD(Class, m_scaleX, "xscale", 41, kDouble, {1, 0, 0}, kOpt),                                  \
        ODDB_FIELD(Class, m_scaleY, "yscale", 42, kDouble, {1, 0, 0}, kOpt),                                  \
        ODDB_FIELD(Class, m_scaleZ, "zscale", 43, kDouble, {1, 0, 0}, kOpt),                                  \
        ODDB_FIELD(Class, m_rotation, "rotation", 50, kAngle, {}, kOpt),                                      \
        ODDB_FIELD(Class, m_columns, "column_count", 70, kInt16, {1, 0, 0}, kOpt),                            \
        ODDB_FIELD(Class, m_rows, "row_count", 71, kInt16, {1, 0, 0}, kOpt),                                  \
        ODDB_FIELD(Class, m_columnSpacing, "column_spacing", 44, kDouble, {}, kOpt),                          \
        ODDB_FIELD(Class, m_rowSpacing, "row_spacing", 45, kDouble, {}, kOpt),                                \
        ODDB_FIELD(Class, m_normal, "extrusion", 210, kVector3d, kZ, kOpt)

const OdDbClassFields& OdDbBlockReference::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "INSERT",
                                {{"AcDbBlockReference", {ODDB_BLOCK_REFERENCE_FIELDS(OdDbBlockReference)}}});
    return fields;
}

const OdDbClassFields& OdDbMInsertBlock::classFields() {
    // Derived from the entity's fields, not from the block reference's: otherwise the same fields
    // would be listed a second time under AcDbBlockReference.
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "INSERT", {{"AcDbMInsertBlock", {ODDB_BLOCK_REFERENCE_FIELDS(OdDbMInsertBlock)}}});
    return fields;
}

const OdDbClassFields& OdDbTable::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "ACAD_TABLE",
        {{"AcDbBlockReference", {ODDB_BLOCK_REFERENCE_FIELDS(OdDbTable)}}, {"AcDbTable", {}, -1}});
    return fields;
}

// The counts are stored as given; the extents bring them into 1 to 1000 when they use them.
void OdDbMInsertBlock::setArray(int16_t columns, int16_t rows, double columnSpacing, double rowSpacing) {
    assertWriteEnabled();
    m_columns = columns;
    m_rows = rows;
    m_columnSpacing = columnSpacing;
    m_rowSpacing = rowSpacing;
}

OdGeMatrix3d OdDbBlockReference::blockTransform() const {
    OdGePoint3d base;
    OdDbObjectPtr obj = m_block.openObject();
    if (obj && obj->isKindOf(OdDbBlockTableRecord::desc()))
        base = static_cast<OdDbBlockTableRecord*>(obj.get())->origin();
    // Applied from right to left: base point to the origin, scale, turn, move to the insertion
    // point, then from the insert's plane to the world. With base (1,0), scale 2, a turn of 90°
    // and position (10,0), block point (3,0) goes to (2,0), (4,0), (0,4) and ends at (10,4) in the
    // plane.
    return OdGeMatrix3d::planeToWorld(m_normal) * OdGeMatrix3d::translation(m_position.asVector()) *
           OdGeMatrix3d::rotation(m_rotation, OdGeVector3d::kZAxis) *
           OdGeMatrix3d::scaling(OdGeVector3d(m_scaleX, m_scaleY, m_scaleZ)) *
           OdGeMatrix3d::translation(-base.asVector());
}

OdDbObjectIteratorPtr OdDbBlockReference::attributeIterator() const { return odDbCreateIdIterator(m_attributes); }

OdDbObjectId OdDbBlockReference::appendAttribute(OdDbAttribute* attribute) {
    if (!attribute) throw OdError(eNullObjectPointer);
    OdDbDatabase* db = database();
    // The attribute and the sequence end are added to the database with this reference's id, so
    // the reference has to be in one first.
    if (!db) throw OdError(eNotApplicable, OdString(L"add the block reference to a database before its attributes"));
    assertWriteEnabled();
    // An attribute that already has an id is only listed, not added again.
    OdDbObjectId id = attribute->objectId().isNull() ? db->addOdDbObject(attribute, objectId()) : attribute->objectId();
    m_attributes.push_back(id);
    m_attribsFollow = 1;
    // Made with the first attribute and kept for later ones, so a reference has a single sequence
    // end, on its own layer.
    if (m_seqend.isNull()) {
        OdSmartPtr<OdDbSequenceEnd> seqend = OdDbSequenceEnd::createObject();
        m_seqend = db->addOdDbObject(seqend.get(), objectId());
        seqend->setLayer(layerId());
    }
    return id;
}

void OdDbBlockReference::dxfOutGroups(int slot, OdDbDxfFiler& filer) const { OdDbEntity::dxfOutGroups(slot, filer); }

OdResult OdDbBlockReference::getGeomExtents(OdGeExtents3d& extents) const {
    return getGeomExtentsTransformed(OdGeMatrix3d::kIdentity, extents);
}

// Each entity of the block is bounded in the frame it is drawn in, not the block's box: a box
// turned by the insert's rotation would reach well past rotated or skewed geometry.
OdResult OdDbBlockReference::getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const {
    OdDbObjectPtr obj = m_block.openObject();
    if (!obj || !obj->isKindOf(OdDbBlockTableRecord::desc())) return eInvalidInput;
    // If block A contains an insert of A, the inner call finds A on the stack and returns
    // eInvalidInput; the outer one skips that entity and still bounds the rest.
    if (g_blocksBeingBounded.size() >= kMaxNesting ||
        std::find(g_blocksBeingBounded.begin(), g_blocksBeingBounded.end(), m_block) != g_blocksBeingBounded.end())
        return eInvalidInput;
    std::vector<const OdDbEntity*> entities;
    // Holds the smart pointers while the plain pointers are in use, so the entities are opened
    // once for all the cells visited below.
    std::vector<OdDbObjectPtr> held;
    for (const OdDbObjectId& id : static_cast<OdDbBlockTableRecord*>(obj.get())->entityIds()) {
        OdDbObjectPtr e = id.openObject();
        // Attribute definitions are left out; the reference's own attributes are bounded further
        // down.
        if (e && e->isKindOf(OdDbEntity::desc()) && !e->isKindOf(OdDbAttributeDefinition::desc())) {
            entities.push_back(static_cast<const OdDbEntity*>(e.get()));
            held.push_back(e);
        }
    }
    OdGeExtents3d result;
    const OdGeMatrix3d blockToWorld = blockTransform();
    // A count of zero or less is bounded as one cell, and one above 1000 as 1000.
    const int cols = std::max<int>(1, std::min<int>(m_columns, 1000)),
              rows = std::max<int>(1, std::min<int>(m_rows, 1000));
    const OdGeMatrix3d toWorld = OdGeMatrix3d::planeToWorld(m_normal);
    const OdGeMatrix3d turn = OdGeMatrix3d::rotation(m_rotation, OdGeVector3d::kZAxis);
    {
        const BoundingBlock bounding(m_block);
        // The corner cells bound the array; a single row or column is visited once.
        for (int c = 0; c < cols; c += std::max(1, cols - 1))
            for (int r = 0; r < rows; r += std::max(1, rows - 1)) {
                // The spacing turns with the insert but is not scaled, since the offset is applied
                // after blockToWorld. Five columns step by 4 and visit 0 and 4; one column steps
                // by 1 and visits only 0.
                const OdGeVector3d offset = toWorld * (turn * OdGeVector3d(c * m_columnSpacing, r * m_rowSpacing, 0));
                const OdGeMatrix3d cell = xform * OdGeMatrix3d::translation(offset) * blockToWorld;
                for (const OdDbEntity* e : entities) {
                    OdGeExtents3d ee;
                    if (e->getGeomExtentsTransformed(cell, ee) == eOk) result.addExt(ee);
                }
            }
    }
    // Attributes are bounded once, with xform alone: neither the block's transform nor the array's
    // offsets apply to them.
    for (const OdDbObjectId& id : m_attributes) {
        OdDbObjectPtr a = id.openObject();
        OdGeExtents3d ae;
        if (a && a->isKindOf(OdDbEntity::desc()) &&
            static_cast<OdDbEntity*>(a.get())->getGeomExtentsTransformed(xform, ae) == eOk)
            result.addExt(ae);
    }
    // Nothing could be bounded, for instance in an empty block. As in the earlier returns, the
    // caller's extents stay untouched.
    if (!result.isValidExtents()) return eInvalidInput;
    extents = result;
    return eOk;
}
