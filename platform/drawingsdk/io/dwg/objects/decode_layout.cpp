// Page setups and the layouts built on them, in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// The plot settings that layouts start with and page setups consist of.
struct PlotSettings {
    // ReadPlotSettings fills these and WritePlotSettings prints them, so neither has to follow the
    // other's field order.
    std::wstring pageSetup, printer, paperSize, styleSheet;
    int flags = 0, paperUnits = 0, rotation = 0, plotType = 0, scaleType = 0;
    double left = 0, bottom = 0, right = 0, top = 0, paperWidth = 0, paperHeight = 0;
    double realUnits = 1, drawingUnits = 1, scaleFactor = 1;
    DwgPoint2 origin, windowMin, windowMax, imageOrigin;
    // Set only for files from R2004 on. While it is false the writer skips the three shade plot
    // groups, so the defaults below never reach the output.
    bool hasShadePlot = false;
    int shadePlotMode = 0, shadePlotResolution = 2, shadePlotDpi = 300;
};

// Both layouts and page setups begin with this block. It takes numbers and texts only; the handles
// that belong to the settings are left to the callers, because in a layout they come after the
// layout's own fields. The statements follow the file's order and must keep it.
PlotSettings ReadPlotSettings(Decoding& x) {
    DwgBitReader& r = x.d();
    PlotSettings p;
    p.pageSetup = x.T();
    p.printer = x.T();
    p.flags = r.BS();
    p.left = r.BD();
    p.bottom = r.BD();
    p.right = r.BD();
    p.top = r.BD();
    p.paperWidth = r.BD();
    p.paperHeight = r.BD();
    p.paperSize = x.T();
    p.origin = r.BD2();
    p.paperUnits = r.BS();
    p.rotation = r.BS();
    p.plotType = r.BS();
    p.windowMin = r.BD2();
    p.windowMax = r.BD2();
    // Older files hold the view as a name among the other texts. It has to be consumed even though
    // it is not kept, or the style sheet would receive it. From R2004 on the callers read a handle
    // for the view instead.
    if (!x.atLeast(DwgVersion::R2004)) x.T();  // plot view name
    p.realUnits = r.BD();
    p.drawingUnits = r.BD();
    p.styleSheet = x.T();
    p.scaleType = r.BS();
    p.scaleFactor = r.BD();
    p.imageOrigin = r.BD2();
    // These three numbers close the block in newer files. Skipping them would make a layout's tab
    // order start at the shade plot mode.
    if (x.atLeast(DwgVersion::R2004)) {
        p.hasShadePlot = true;
        p.shadePlotMode = r.BS();
        p.shadePlotResolution = r.BS();
        p.shadePlotDpi = r.BS();
    }
    return p;
}

// Works from the struct alone and reads nothing, so it can run once the streams are used up. The
// groups are in DXF order: flags, for example, is the third field read but is written after the
// scale.
void WritePlotSettings(DxfGroupWriter& w, const PlotSettings& p) {
    using P = OdDbPlotSettings;
    w.ascii(100, "AcDbPlotSettings");
    w.text(Field<P, "page_setup_name">.code, p.pageSetup);
    w.text(Field<P, "plot_configuration_file">.code, p.printer);
    w.text(Field<P, "paper_size">.code, p.paperSize);
    w.text(Field<P, "plot_view_name">.code, L"");
    w.real(Field<P, "left_margin">.code, p.left);
    w.real(Field<P, "bottom_margin">.code, p.bottom);
    w.real(Field<P, "right_margin">.code, p.right);
    w.real(Field<P, "top_margin">.code, p.top);
    w.real(Field<P, "paper_width">.code, p.paperWidth);
    w.real(Field<P, "paper_height">.code, p.paperHeight);
    w.real(Field<P, "plot_origin_x_offset">.code, p.origin.x);
    w.real(Field<P, "plot_origin_y_offset">.code, p.origin.y);
    w.real(Field<P, "plot_window_x1">.code, p.windowMin.x);
    w.real(Field<P, "plot_window_y1">.code, p.windowMin.y);
    w.real(Field<P, "plot_window_x2">.code, p.windowMax.x);
    w.real(Field<P, "plot_window_y2">.code, p.windowMax.y);
    // The scale is kept as two numbers and not divided out: realUnits 1 and drawingUnits 50 give
    // numerator 1 and denominator 50, a plot at 1:50.
    w.real(Field<P, "scale_numerator">.code, p.realUnits);
    w.real(Field<P, "scale_denominator">.code, p.drawingUnits);
    w.integer(Field<P, "plot_layout_flags">.code, p.flags);
    w.integer(Field<P, "plot_paper_units">.code, p.paperUnits);
    w.integer(Field<P, "plot_rotation">.code, p.rotation);
    w.integer(Field<P, "plot_type">.code, p.plotType);
    w.text(Field<P, "current_style_sheet">.code, p.styleSheet);
    w.integer(Field<P, "standard_scale_type">.code, p.scaleType);
    w.real(Field<P, "scale_factor">.code, p.scaleFactor);
    w.real(Field<P, "paper_image_origin_x">.code, p.imageOrigin.x);
    w.real(Field<P, "paper_image_origin_y">.code, p.imageOrigin.y);
    if (p.hasShadePlot) {
        w.integer(Field<P, "shade_plot_mode">.code, p.shadePlotMode);
        w.integer(Field<P, "shade_plot_resolution_level">.code, p.shadePlotResolution);
        w.integer(Field<P, "shade_plot_custom_dpi">.code, p.shadePlotDpi);
    }
}

}  // namespace

// Reads the plot settings, the layout's own fields and then the handles, and only then starts the
// object, since DXF wants the block handle and the extents in another order than the file has
// them.
bool DecodeLayout(Decoding& x) {
    DwgBitReader& r = x.d();
    const PlotSettings settings = ReadPlotSettings(x);
    // Then the layout.
    const std::wstring name = x.T();
    const int tabOrder = r.BS();
    const int flags = r.BS();
    const DwgPoint3 ucsOrigin = r.BD3();
    const DwgPoint2 limMin = r.RD2(), limMax = r.RD2();
    // The insertion base is stored before the two axes, though the output places it after the
    // limits.
    const DwgPoint3 insBase = r.BD3(), ucsX = r.BD3(), ucsY = r.BD3();
    const double elevation = r.BD();
    const int orthoType = r.BS();
    const DwgPoint3 extMin = r.BD3(), extMax = r.BD3();
    // Files before R2004 carry no viewport count. The 0 kept for them passes the check below,
    // whatever is left in the streams.
    std::uint32_t viewports = 0;
    if (x.atLeast(DwgVersion::R2004)) viewports = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, viewports, 8, CountedIn::AnyStream);
    // Handles are known only by their position. These two have no group in the output, yet leaving
    // out either read would put its value into block and shift each handle after it. Each is
    // present from its own version on, so an R2004 file has the first without the second.
    if (x.atLeast(DwgVersion::R2004)) x.H();  // plot view
    if (x.atLeast(DwgVersion::R2007)) x.H();  // visual style
    const std::uint64_t block = x.H();
    const std::uint64_t activeViewport = x.H();
    const std::uint64_t baseUcs = x.H();
    const std::uint64_t namedUcs = x.H();

    x.WriteObjectStart("LAYOUT", x.out.owner());
    DxfGroupWriter& w = x.w;
    WritePlotSettings(w, settings);
    using L = OdDbLayout;
    w.ascii(100, "AcDbLayout");
    w.text(Field<L, "name">.code, name);
    w.integer(Field<L, "layout_flags">.code, flags);
    w.integer(Field<L, "taborder">.code, tabOrder);
    w.point2(Field<L, "limmin">.code, limMin.x, limMin.y);
    w.point2(Field<L, "limmax">.code, limMax.x, limMax.y);
    w.point(Field<L, "insert_base">.code, insBase.x, insBase.y, insBase.z);
    w.point(Field<L, "extmin">.code, extMin.x, extMin.y, extMin.z);
    w.point(Field<L, "extmax">.code, extMax.x, extMax.y, extMax.z);
    w.real(Field<L, "elevation">.code, elevation);
    w.point(Field<L, "ucs_origin">.code, ucsOrigin.x, ucsOrigin.y, ucsOrigin.z);
    w.point(Field<L, "ucs_xaxis">.code, ucsX.x, ucsX.y, ucsX.z);
    w.point(Field<L, "ucs_yaxis">.code, ucsY.x, ucsY.y, ucsY.z);
    w.integer(Field<L, "ucs_type">.code, orthoType);
    w.handle(Field<L, "block_record_handle">.code, block);
    // Handle 0 refers to nothing, so these optional references are left out when they are 0. The
    // block record handle above is written unconditionally.
    if (activeViewport != 0) w.handle(Field<L, "viewport_handle">.code, activeViewport);
    if (baseUcs != 0) w.handle(Field<L, "base_ucs_handle">.code, baseUcs);
    if (namedUcs != 0) w.handle(Field<L, "ucs_handle">.code, namedUcs);
    return true;
}

// A page setup is the same settings block as a layout's with nothing of its own behind it, so the
// settings' handles follow directly.
bool DecodePlotSettings(Decoding& x) {
    const PlotSettings settings = ReadPlotSettings(x);
    // The same version rules as for the handles in DecodeLayout.
    if (x.atLeast(DwgVersion::R2004)) x.H();  // plot view
    if (x.atLeast(DwgVersion::R2007)) x.H();  // visual style
    x.WriteObjectStart("PLOTSETTINGS", x.out.owner());
    WritePlotSettings(x.w, settings);
    return true;
}

}  // namespace dwgio
