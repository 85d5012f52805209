#include "platform/drawingsdk/db/db_dictionary.h"

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbDictionary, OdDbObject, L"DICTIONARY")
ODDB_DEFINE_MEMBERS(OdDbXrecord, OdDbObject, L"XRECORD")
ODDB_DEFINE_MEMBERS(OdDbGroup, OdDbObject, L"GROUP")
ODDB_DEFINE_MEMBERS(OdDbPlotSettings, OdDbObject, L"PLOTSETTINGS")
ODDB_DEFINE_MEMBERS(OdDbLayout, OdDbPlotSettings, L"LAYOUT")
ODDB_DEFINE_MEMBERS(OdDbRasterImageDef, OdDbObject, L"IMAGEDEF")
ODDB_DEFINE_MEMBERS(OdDbProxyObject, OdDbObject, L"ACAD_PROXY_OBJECT")

namespace {
constexpr uint8_t kOpt = kFieldOptional;
}

const OdDbClassFields& OdDbDictionary::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(nullptr, "DICTIONARY",
                                {{"AcDbDictionary",
                                  {ODDB_FIELD(OdDbDictionary, m_hardOwner, "hard_owned", 280, kInt16, {}, kOpt),
                                   ODDB_FIELD(OdDbDictionary, m_mergeStyle, "cloning", 281, kInt16, {1, 0, 0})}}});
    return fields;
}

OdDbObjectId OdDbDictionary::getAt(const OdString& name) const {
    for (const auto& e : m_entries)
        if (e.name.iCompare(name) == 0) return e.id.isErased() ? OdDbObjectId() : e.id;
    return {};
}

OdDbObjectId OdDbDictionary::setAt(const OdString& name, OdDbObject* object) {
    if (!object) throw OdError(eNullObjectPointer);
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNotApplicable, OdString(L"the dictionary is not in a database"));
    assertWriteEnabled();
    OdDbObjectId id = object->objectId().isNull() ? db->addOdDbObject(object, objectId()) : object->objectId();
    object->setOwnerId(objectId());
    for (auto& e : m_entries)
        if (e.name.iCompare(name) == 0) {
            e.id = id;
            return id;
        }
    m_entries.push_back({name, id});
    return id;
}

OdDbObjectId OdDbDictionary::remove(const OdString& name) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->name.iCompare(name) == 0) {
            assertWriteEnabled();
            OdDbObjectId id = it->id;
            m_entries.erase(it);
            return id;
        }
    return {};
}

bool OdDbDictionary::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    if (slot == 0 || slot == 1) {
        if (g.code == 3) {
            m_pendingName = OdString(g.text);
            return true;
        }
        if ((g.code == 350 || g.code == 360) && !m_pendingName.isEmpty()) {
            m_entries.push_back({m_pendingName, context.idFromHandle(g.text)});
            m_pendingName.empty();
            return true;
        }
    }
    return OdDbObject::dxfInGroup(slot, g, context);
}

void OdDbDictionary::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    if (slot != 1) return;
    for (const auto& e : m_entries) {
        if (e.id.isErased() || !e.id.isValid()) continue;
        filer.wrString(3, e.name);
        filer.wrObjectId(m_hardOwner ? 360 : 350, e.id);
    }
}

const OdDbClassFields& OdDbXrecord::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(nullptr, "XRECORD", {{"AcDbXrecord", {}, -1}});
    return fields;
}

const OdDbClassFields& OdDbGroup::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(nullptr, "GROUP",
                                {{"AcDbGroup",
                                  {ODDB_FIELD(OdDbGroup, m_description, "description", 300, kString),
                                   ODDB_FIELD(OdDbGroup, m_unnamed, "unnamed", 70, kInt16),
                                   ODDB_FIELD(OdDbGroup, m_selectable, "selectable", 71, kInt16, {1, 0, 0})}}});
    return fields;
}

bool OdDbGroup::dxfInGroup(int slot, const OdDbDxfGroup& g, OdDbDxfReadContext& context) {
    if (g.code == 340 && (slot == 0 || slot == 1)) {
        m_entities.push_back(context.idFromHandle(g.text));
        return true;
    }
    return OdDbObject::dxfInGroup(slot, g, context);
}

void OdDbGroup::dxfOutGroups(int slot, OdDbDxfFiler& filer) const {
    if (slot != 1) return;
    for (const auto& id : m_entities)
        if (id.isValid() && !id.isErased()) filer.wrObjectId(340, id);
}

#define ODDB_PLOT_SETTINGS_FIELDS(Class)                                                     \
    ODDB_FIELD(Class, m_pageSetupName, "page_setup_name", 1, kString),                       \
        ODDB_FIELD(Class, m_printer, "plot_configuration_file", 2, kString),                 \
        ODDB_FIELD(Class, m_paperName, "paper_size", 4, kString),                            \
        ODDB_FIELD(Class, m_viewName, "plot_view_name", 6, kString),                         \
        ODDB_FIELD(Class, m_marginLeft, "left_margin", 40, kDouble),                         \
        ODDB_FIELD(Class, m_marginBottom, "bottom_margin", 41, kDouble),                     \
        ODDB_FIELD(Class, m_marginRight, "right_margin", 42, kDouble),                       \
        ODDB_FIELD(Class, m_marginTop, "top_margin", 43, kDouble),                           \
        ODDB_FIELD(Class, m_paperWidth, "paper_width", 44, kDouble),                         \
        ODDB_FIELD(Class, m_paperHeight, "paper_height", 45, kDouble),                       \
        ODDB_FIELD(Class, m_originX, "plot_origin_x_offset", 46, kDouble),                   \
        ODDB_FIELD(Class, m_originY, "plot_origin_y_offset", 47, kDouble),                   \
        ODDB_FIELD(Class, m_windowX1, "plot_window_x1", 48, kDouble),                        \
        ODDB_FIELD(Class, m_windowY1, "plot_window_y1", 49, kDouble),                        \
        ODDB_FIELD(Class, m_windowX2, "plot_window_x2", 140, kDouble),                       \
        ODDB_FIELD(Class, m_windowY2, "plot_window_y2", 141, kDouble),                       \
        ODDB_FIELD(Class, m_scaleNumerator, "scale_numerator", 142, kDouble, {1, 0, 0}),     \
        ODDB_FIELD(Class, m_scaleDenominator, "scale_denominator", 143, kDouble, {1, 0, 0}), \
        ODDB_FIELD(Class, m_plotFlags, "plot_layout_flags", 70, kInt16),                     \
        ODDB_FIELD(Class, m_units, "plot_paper_units", 72, kInt16),                          \
        ODDB_FIELD(Class, m_rotation, "plot_rotation", 73, kInt16),                          \
        ODDB_FIELD(Class, m_plotType, "plot_type", 74, kInt16),                              \
        ODDB_FIELD(Class, m_styleSheet, "current_style_sheet", 7, kString),                  \
        ODDB_FIELD(Class, m_stdScaleType, "standard_scale_type", 75, kInt16),                \
        ODDB_FIELD(Class, m_shadePlot, "shade_plot_mode", 76, kInt16),                       \
        ODDB_FIELD(Class, m_shadeResolution, "shade_plot_resolution_level", 77, kInt16),     \
        ODDB_FIELD(Class, m_shadeDpi, "shade_plot_custom_dpi", 78, kInt16),                  \
        ODDB_FIELD(Class, m_stdScale, "scale_factor", 147, kDouble, {1, 0, 0}),              \
        ODDB_FIELD(Class, m_paperImageOriginX, "paper_image_origin_x", 148, kDouble),        \
        ODDB_FIELD(Class, m_paperImageOriginY, "paper_image_origin_y", 149, kDouble)

const OdDbClassFields& OdDbPlotSettings::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        nullptr, "PLOTSETTINGS", {{"AcDbPlotSettings", {ODDB_PLOT_SETTINGS_FIELDS(OdDbPlotSettings)}}});
    return fields;
}

const OdDbClassFields& OdDbLayout::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(nullptr, "LAYOUT",
                                {{"AcDbPlotSettings", {ODDB_PLOT_SETTINGS_FIELDS(OdDbLayout)}},
                                 {"AcDbLayout",
                                  {ODDB_FIELD(OdDbLayout, m_layoutName, "name", 1, kString),
                                   ODDB_FIELD(OdDbLayout, m_layoutFlags, "layout_flags", 70, kInt16),
                                   ODDB_FIELD(OdDbLayout, m_tabOrder, "taborder", 71, kInt16),
                                   ODDB_FIELD(OdDbLayout, m_limMin, "limmin", 10, kPoint2d),
                                   ODDB_FIELD(OdDbLayout, m_limMax, "limmax", 11, kPoint2d),
                                   ODDB_FIELD(OdDbLayout, m_insBase, "insert_base", 12, kPoint3d),
                                   ODDB_FIELD(OdDbLayout, m_extMin, "extmin", 14, kPoint3d),
                                   ODDB_FIELD(OdDbLayout, m_extMax, "extmax", 15, kPoint3d),
                                   ODDB_FIELD(OdDbLayout, m_elevation, "elevation", 146, kDouble),
                                   ODDB_FIELD(OdDbLayout, m_ucsOrigin, "ucs_origin", 13, kPoint3d),
                                   ODDB_FIELD(OdDbLayout, m_ucsX, "ucs_xaxis", 16, kVector3d),
                                   ODDB_FIELD(OdDbLayout, m_ucsY, "ucs_yaxis", 17, kVector3d),
                                   ODDB_FIELD(OdDbLayout, m_ucsType, "ucs_type", 76, kInt16),
                                   ODDB_FIELD(OdDbLayout, m_block, "block_record_handle", 330, kObjectId),
                                   ODDB_FIELD(OdDbLayout, m_lastViewport, "viewport_handle", 331, kObjectId, {}, kOpt),
                                   ODDB_FIELD(OdDbLayout, m_ucs, "ucs_handle", 345, kObjectId, {}, kOpt),
                                   ODDB_FIELD(OdDbLayout, m_baseUcs, "base_ucs_handle", 346, kObjectId, {}, kOpt)}}});
    return fields;
}

bool OdDbLayout::isModelLayout() const {
    OdDbObjectPtr obj = m_block.openObject(OdDb::kForRead, true);
    if (obj && obj->isKindOf(OdDbBlockTableRecord::desc()))
        return static_cast<OdDbBlockTableRecord*>(obj.get())->isModelSpace();
    return m_layoutName.iCompare(L"Model") == 0;
}

const OdDbClassFields& OdDbRasterImageDef::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        nullptr, "IMAGEDEF",
        {{"AcDbRasterImageDef",
          {ODDB_FIELD(OdDbRasterImageDef, m_version, "class_version", 90, kInt32),
           ODDB_FIELD(OdDbRasterImageDef, m_fileName, "filename", 1, kString),
           ODDB_FIELD(OdDbRasterImageDef, m_size, "image_size", 10, kPoint2d),
           ODDB_FIELD(OdDbRasterImageDef, m_pixelSize, "pixel_size", 11, kPoint2d),
           ODDB_FIELD(OdDbRasterImageDef, m_loaded, "loaded", 280, kInt16),
           ODDB_FIELD(OdDbRasterImageDef, m_resolutionUnits, "resolution_units", 281, kInt16)}}});
    return fields;
}

const OdDbClassFields& OdDbProxyObject::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(nullptr, "ACAD_PROXY_OBJECT",
                                {{"AcDbProxyObject",
                                  {ODDB_FIELD(OdDbProxyObject, m_proxyId, "class_id", 90, kInt32),
                                   ODDB_FIELD(OdDbProxyObject, m_classId, "application_class_id", 91, kInt32)},
                                  92}});
    return fields;
}

// A kind kept under the proxy class writes only the groups it came with; the proxy subclass
// belongs to real proxies.
bool OdDbProxyObject::dxfOutSubclass(int slot) const {
    return slot != static_cast<int>(classFields().subclasses.size()) || m_dxfName.iCompare(L"ACAD_PROXY_OBJECT") == 0;
}

OdString OdDbProxyObject::originalClassName() const {
    OdDbDatabase* db = database();
    if (!db || m_classId < 500) return {};
    size_t index = static_cast<size_t>(m_classId - 500);
    return index < db->dxfClasses().size() ? db->dxfClasses()[index].cppName : OdString();
}

OdString OdDbProxyObject::originalDxfName() const {
    OdDbDatabase* db = database();
    if (!db || m_classId < 500) return m_dxfName;
    size_t index = static_cast<size_t>(m_classId - 500);
    return index < db->dxfClasses().size() ? db->dxfClasses()[index].dxfName : m_dxfName;
}
