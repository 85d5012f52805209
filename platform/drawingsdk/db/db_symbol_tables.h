#pragma once
// Symbol tables and their records: blocks, layers, linetypes, text styles, dimension styles,
// viewports, views, user coordinate systems, registered applications.

#include <unordered_map>

#include "platform/drawingsdk/db/db_allocators.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_object_iterator.h"

class OdDbSymbolTableRecord : public OdDbObject {
    ODDB_DECLARE_MEMBERS(OdDbSymbolTableRecord);
    const OdString& getName() const { return m_name; }
    void setName(const OdString& name);
    int16_t flags() const { return m_flags; }
    void setFlags(int16_t flags) {
        assertWriteEnabled();
        m_flags = flags;
    }
    bool isDependent() const { return (m_flags & 16) != 0; }

protected:
    OdDbSymbolTableRecord() = default;
    OdString m_name;
    int16_t m_flags = 0;
};
using OdDbSymbolTableRecordPtr = OdSmartPtr<OdDbSymbolTableRecord>;

class OdDbSymbolTable : public OdDbObject {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbSymbolTable);
    // The table's name in files ("LAYER") and its records' DXF name.
    virtual const char* tableName() const = 0;
    virtual const char* recordDxfName() const = 0;
    virtual OdRxClass* recordClass() const = 0;

    // Names compare without case; erased records are skipped unless asked for.
    OdDbObjectId getAt(const OdString& name, bool getErased = false) const;
    bool has(const OdString& name) const { return !getAt(name).isNull(); }
    // The form in which names are compared: two names are the same record when their keys are equal.
    static std::wstring nameKey(const OdString& name);
    // Adds the record to the database and the table; a name in use raises OdError(eDuplicateKey).
    OdDbObjectId add(OdDbSymbolTableRecord* record);
    OdDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true) const;
    const std::vector<OdDbObjectId>& recordIds() const { return m_records; }

    // Readers: a record read from a file, already in the database.
    void appendRecordId(const OdDbObjectId& id);
    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;
    void renameRecord(const OdString& oldName, const OdString& newName, const OdDbObjectId& id);

protected:
    OdDbSymbolTable() = default;

private:
    std::vector<OdDbObjectId> m_records;
    std::unordered_map<std::wstring, OdDbObjectId> m_byName;  // upper-case names
};
using OdDbSymbolTablePtr = OdSmartPtr<OdDbSymbolTable>;

#define ODDB_DECLARE_TABLE(Table, Name, RecordName)                       \
    class Table : public OdDbSymbolTable {                                \
        ODDB_DECLARE_MEMBERS(Table);                                      \
        const char* tableName() const override { return Name; }           \
        const char* recordDxfName() const override { return RecordName; } \
        OdRxClass* recordClass() const override;                          \
    };                                                                    \
    using Table##Ptr = OdSmartPtr<Table>;

ODDB_DECLARE_TABLE(OdDbBlockTable, "BLOCK_RECORD", "BLOCK_RECORD")
ODDB_DECLARE_TABLE(OdDbLayerTable, "LAYER", "LAYER")
ODDB_DECLARE_TABLE(OdDbLinetypeTable, "LTYPE", "LTYPE")
ODDB_DECLARE_TABLE(OdDbTextStyleTable, "STYLE", "STYLE")
ODDB_DECLARE_TABLE(OdDbDimStyleTable, "DIMSTYLE", "DIMSTYLE")
ODDB_DECLARE_TABLE(OdDbViewportTable, "VPORT", "VPORT")
ODDB_DECLARE_TABLE(OdDbViewTable, "VIEW", "VIEW")
ODDB_DECLARE_TABLE(OdDbUCSTable, "UCS", "UCS")
ODDB_DECLARE_TABLE(OdDbRegAppTable, "APPID", "APPID")

class OdDbBlockBegin;
class OdDbBlockEnd;

class OdDbBlockTableRecord : public OdDbSymbolTableRecord {
    ODDB_DECLARE_MEMBERS(OdDbBlockTableRecord);
    static const OdString& modelSpaceStr();  // "*Model_Space"
    static const OdString& paperSpaceStr();  // "*Paper_Space"

    // Appends the entity to the database (when not in it yet) and to this block.
    OdDbObjectId appendOdDbEntity(OdDbEntity* entity);
    OdDbObjectIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true) const;
    // The entities in their order, in the database's list memory: a space of many entities gets
    // huge pages as its list is written.
    using EntityIds = std::vector<OdDbObjectId, OdDbListAllocator<OdDbObjectId>>;
    const EntityIds& entityIds() const { return m_entities; }
    // The block references of this block, in database order; without directOnly also the
    // references of every block holding one of them, and so on outwards.
    void getBlockReferenceIds(std::vector<OdDbObjectId>& ids, bool directOnly = true) const;

    OdGePoint3d origin() const { return m_origin; }
    void setOrigin(const OdGePoint3d& origin) {
        assertWriteEnabled();
        m_origin = origin;
    }
    const OdString& pathName() const { return m_path; }
    const OdString& comments() const { return m_description; }
    void setComments(const OdString& text) {
        assertWriteEnabled();
        m_description = text;
    }
    bool isAnonymous() const { return (m_blockFlags & 1) != 0; }
    bool hasAttributeDefinitions() const { return (m_blockFlags & 2) != 0; }
    bool isFromExternalReference() const { return (m_blockFlags & 4) != 0; }
    int16_t blockFlags() const { return m_blockFlags; }
    void setBlockFlags(int16_t flags) {
        assertWriteEnabled();
        m_blockFlags = flags;
    }
    bool isLayout() const;
    bool isModelSpace() const;
    bool isPaperSpace() const;  // any paper-space layout's block
    OdDbObjectId getLayoutId() const { return m_layout; }
    void setLayoutId(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_layout = id;
    }
    int16_t insertionUnits() const { return m_units; }
    bool explodable() const { return m_explodable != 0; }
    void setExplodable(bool e) {
        assertWriteEnabled();
        m_explodable = e ? 1 : 0;
    }

    OdDbObjectId blockBeginId() const { return m_begin; }
    OdDbObjectId blockEndId() const { return m_end; }
    // Readers: the block's BLOCK and ENDBLK objects and entities read from a file.
    void setBlockBeginEnd(const OdDbObjectId& begin, const OdDbObjectId& end) {
        m_begin = begin;
        m_end = end;
    }
    void appendEntityId(const OdDbObjectId& id) { m_entities.push_back(id); }
    void reserveEntities(size_t count) { m_entities.reserve(m_entities.size() + count); }
    // Room for the entities a reader appends next, made on another thread with its pages
    // present; it takes over the entities appended so far when it holds more than they do.
    void useEntityRoom(EntityIds room);
    void setBlockData(const OdGePoint3d& origin, int16_t flags, const OdString& path, const OdString& description);
    // Makes the BLOCK and ENDBLK objects of a block created in memory.
    void ensureBlockBeginEnd();

private:
    EntityIds m_entities;
    OdDbObjectId m_layout, m_begin, m_end;
    OdGePoint3d m_origin;
    OdString m_path, m_description;
    int16_t m_blockFlags = 0, m_units = 0, m_explodable = 1, m_scalable = 0;
};
using OdDbBlockTableRecordPtr = OdSmartPtr<OdDbBlockTableRecord>;

// The BLOCK and ENDBLK entities around a block's entities in files.
class OdDbBlockBegin : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbBlockBegin);
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;
    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    // What the file said about the block (name, flags, base point, xref path, description).
    OdString name, path, description;
    OdGePoint3d origin;
    int16_t flags = 0;
};
class OdDbBlockEnd : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbBlockEnd);
};

class OdDbLayerTableRecord : public OdDbSymbolTableRecord {
    ODDB_DECLARE_MEMBERS(OdDbLayerTableRecord);
    bool isOff() const { return m_off; }
    void setIsOff(bool off) {
        assertWriteEnabled();
        m_off = off;
    }
    bool isFrozen() const { return (m_flags & 1) != 0; }
    void setIsFrozen(bool frozen) {
        assertWriteEnabled();
        m_flags = frozen ? (m_flags | 1) : (m_flags & ~1);
    }
    bool isLocked() const { return (m_flags & 4) != 0; }
    void setIsLocked(bool locked) {
        assertWriteEnabled();
        m_flags = locked ? (m_flags | 4) : (m_flags & ~4);
    }
    bool isPlottable() const { return m_plottable; }
    void setIsPlottable(bool p) {
        assertWriteEnabled();
        m_plottable = p;
    }
    const OdCmColor& color() const { return m_color; }
    void setColor(const OdCmColor& color) {
        assertWriteEnabled();
        m_color = color;
    }
    OdDbObjectId linetypeObjectId() const { return m_linetype; }
    void setLinetypeObjectId(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_linetype = id;
    }
    OdDb::LineWeight lineWeight() const { return static_cast<OdDb::LineWeight>(m_lineWeight); }
    void setLineWeight(OdDb::LineWeight w) {
        assertWriteEnabled();
        m_lineWeight = w;
    }
    const OdCmTransparency& transparency() const { return m_transparency; }

    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    OdCmColor m_color = OdCmEntityColor::byACI(7);
    OdCmTransparency m_transparency;
    OdDbObjectId m_linetype, m_plotStyle, m_material;
    int16_t m_lineWeight = OdDb::kLnWtByLwDefault;
    bool m_off = false, m_plottable = true;
};
using OdDbLayerTableRecordPtr = OdSmartPtr<OdDbLayerTableRecord>;

class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
    ODDB_DECLARE_MEMBERS(OdDbLinetypeTableRecord);
    struct Dash {
        double length = 0;
        int16_t complexType = 0;
        int16_t shapeNumber = 0;
        OdDbObjectId style;
        double scale = 1, rotation = 0, offsetX = 0, offsetY = 0;
        OdString text;
    };
    const OdString& comments() const { return m_description; }
    double patternLength() const { return m_patternLength; }
    const std::vector<Dash>& dashes() const { return m_dashes; }
    void setDashes(std::vector<Dash> dashes);

    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    OdString m_description;
    double m_patternLength = 0;
    int16_t m_alignment = 65;
    std::vector<Dash> m_dashes;
};
using OdDbLinetypeTableRecordPtr = OdSmartPtr<OdDbLinetypeTableRecord>;

class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord {
    ODDB_DECLARE_MEMBERS(OdDbTextStyleTableRecord);
    double textSize() const { return m_height; }
    void setTextSize(double h) {
        assertWriteEnabled();
        m_height = h;
    }
    double xScale() const { return m_width; }
    void setXScale(double w) {
        assertWriteEnabled();
        m_width = w;
    }
    double obliquingAngle() const { return m_oblique; }
    const OdString& fileName() const { return m_font; }
    void setFileName(const OdString& f) {
        assertWriteEnabled();
        m_font = f;
    }
    const OdString& bigFontFileName() const { return m_bigFont; }
    void setBigFontFileName(const OdString& f) {
        assertWriteEnabled();
        m_bigFont = f;
    }
    bool isShapeFile() const { return (m_flags & 1) != 0; }
    bool isVertical() const { return (m_flags & 4) != 0; }
    int16_t textGenerationFlags() const { return m_generation; }
    double priorSize() const { return m_lastHeight; }
    // The TrueType family a style names in its extended data, empty for SHX styles.
    OdString fontFamily() const;
    // A TrueType font by family name, kept in the style's extended data as files keep it.
    void setFont(const OdString& typeface, bool bold, bool italic, int charset, int pitchAndFamily);
    // False when the style names no TrueType family.
    bool getFont(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;

private:
    double m_height = 0, m_width = 1, m_oblique = 0, m_lastHeight = 2.5;
    int16_t m_generation = 0;
    OdString m_font = L"txt", m_bigFont;
};
using OdDbTextStyleTableRecordPtr = OdSmartPtr<OdDbTextStyleTableRecord>;

// Dimension styles keep their many variables as groups; typed reads by group code.
class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord {
    ODDB_DECLARE_MEMBERS(OdDbDimStyleTableRecord);
    double getDouble(int code, double dflt) const;
    int getInt(int code, int dflt) const;
    double dimscale() const { return getDouble(40, 1.0); }
    double dimasz() const { return getDouble(41, 0.18); }
    double dimtxt() const { return getDouble(140, 0.18); }
    double dimgap() const { return getDouble(147, 0.09); }
    int dimdec() const { return getInt(271, 4); }
    // The text style of the dimension texts (DIMTXSTY); null when the style names none.
    OdDbObjectId dimtxsty() const;
    void setDimtxsty(const OdDbObjectId& style);
    // Separate arrow blocks at the two ends (DIMSAH).
    bool dimsah() const { return getInt(173, 0) != 0; }
    void setDimsah(bool separate);

private:
    // Replaces the variable's group, or adds it.
    void setVariable(OdDbKeptGroup group);
};
using OdDbDimStyleTableRecordPtr = OdSmartPtr<OdDbDimStyleTableRecord>;

class OdDbAbstractViewTableRecord : public OdDbSymbolTableRecord {
    ODDB_DECLARE_MEMBERS(OdDbAbstractViewTableRecord);
};

class OdDbViewportTableRecord : public OdDbSymbolTableRecord {
    ODDB_DECLARE_MEMBERS(OdDbViewportTableRecord);
    OdGePoint2d centerPoint() const { return m_viewCenter; }
    double height() const { return m_viewHeight; }
    double width() const { return m_viewHeight * m_aspect; }
    // The saved view: its centre, and the height and width it shows (in display coordinates).
    void setCenterPoint(const OdGePoint2d& center) {
        assertWriteEnabled();
        m_viewCenter = center;
    }
    void setViewSize(double width, double height) {
        assertWriteEnabled();
        m_viewHeight = height;
        m_aspect = height > 0 ? width / height : 1;
    }
    // The tile's corners on the screen, 0..1 from the lower left.
    OdGePoint2d lowerLeftCorner() const { return m_lowerLeft; }
    OdGePoint2d upperRightCorner() const { return m_upperRight; }
    OdGeVector3d viewDirection() const { return m_viewDirection; }
    OdGePoint3d target() const { return m_target; }
    double viewTwist() const { return m_twist; }
    // The user coordinate system saved with the record; the world's when it saved none.
    void getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;
    // How far the user coordinate system's plane lies above its origin, along its normal.
    double elevation() const;

private:
    OdGePoint2d m_lowerLeft, m_upperRight{1, 1}, m_viewCenter, m_snapBase, m_snapSpacing{0.5, 0.5},
        m_gridSpacing{0.5, 0.5};
    OdGeVector3d m_viewDirection = OdGeVector3d::kZAxis;
    OdGePoint3d m_target;
    double m_viewHeight = 1, m_aspect = 1, m_lens = 50, m_front = 0, m_back = 0, m_snapAngle = 0, m_twist = 0;
};
using OdDbViewportTableRecordPtr = OdSmartPtr<OdDbViewportTableRecord>;

class OdDbViewTableRecord : public OdDbSymbolTableRecord {
    ODDB_DECLARE_MEMBERS(OdDbViewTableRecord);
    OdGePoint2d centerPoint() const { return m_center; }
    double height() const { return m_height; }
    double width() const { return m_width; }

private:
    OdGePoint2d m_center;
    OdGeVector3d m_direction = OdGeVector3d::kZAxis;
    OdGePoint3d m_target;
    double m_height = 1, m_width = 1, m_lens = 50, m_front = 0, m_back = 0, m_twist = 0;
    int16_t m_mode = 0;
};

class OdDbUCSTableRecord : public OdDbSymbolTableRecord {
    ODDB_DECLARE_MEMBERS(OdDbUCSTableRecord);
    OdGePoint3d origin() const { return m_origin; }
    OdGeVector3d xAxis() const { return m_xAxis; }
    OdGeVector3d yAxis() const { return m_yAxis; }

private:
    OdGePoint3d m_origin;
    OdGeVector3d m_xAxis = OdGeVector3d::kXAxis, m_yAxis = OdGeVector3d::kYAxis;
};

class OdDbRegAppTableRecord : public OdDbSymbolTableRecord {
    ODDB_DECLARE_MEMBERS(OdDbRegAppTableRecord);
};
