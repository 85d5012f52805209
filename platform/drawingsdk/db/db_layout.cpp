/*
 * Maps the members of plot settings and layouts to group codes and names, and answers from a
 * layout's block whether it is the model layout and which viewport shows its sheet. The field
 * tables are built once, on first use, and shared by all objects of the class. The two block
 * queries open m_block on each call and keep nothing, so they follow changes to the block.
 */
#include "platform/drawingsdk/db/db_layout.h"

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_viewport.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbPlotSettings, OdDbObject, L"PLOTSETTINGS")
ODDB_DEFINE_MEMBERS(OdDbLayout, OdDbPlotSettings, L"LAYOUT")

namespace {
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

// The plot settings part of both tables below. It is a macro because ODDB_FIELD takes the class
// along with the member, and a layout lists these fields under its own class. A field added here
// therefore reaches page setups and layouts alike. The scale fields carry {1, 0, 0} to agree with
// the initial 1 of their members.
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

// The plot settings are listed again under their own subclass name, not derived from the table
// above, hence the null parent. Codes repeat between the two parts, so a group has meaning only
// within its subclass: 1 is the page setup name in AcDbPlotSettings but the layout name in
// AcDbLayout, and 70 and 76 occur in both too. Of the four handles, only the block's is not marked
// optional.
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

// Walks the block in its own order and stops at the first viewport, so the result depends on the
// order of the entities: with a line, viewport A and viewport B, A is returned. Callers must be
// ready for a null id, which also comes back when the block holds no viewport.
OdDbObjectId OdDbLayout::overallVportId() const {
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::cast(m_block.openObject().get());
    // Covers a block that did not open, an object that is no block record, and the model space,
    // which has no sheet to show.
    if (!block || block->isModelSpace()) return {};
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
        if (OdDbViewport::cast(it->objectId().openObject().get())) return it->objectId();
    return {};
}

// The block decides when it can be read: a layout named Model whose block is a paper space gives
// false, and one with another name whose block is the model space gives true.
bool OdDbLayout::isModelLayout() const {
    OdDbObjectPtr obj = m_block.openObject(OdDb::kForRead, true);
    // The type test must come before the static_cast, which checks nothing itself; any other
    // object falls through to the name.
    if (obj && obj->isKindOf(OdDbBlockTableRecord::desc()))
        return static_cast<OdDbBlockTableRecord*>(obj.get())->isModelSpace();
    // Last resort when the block can't tell; case is ignored, so MODEL counts too.
    return m_layoutName.iCompare(L"Model") == 0;
}
