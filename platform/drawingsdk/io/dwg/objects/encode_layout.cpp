// Page setups and the layouts built on them, in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// The plot settings that page setups and layouts share.
void PlotSettingsFields(Encoding& x) {
    using P = OdDbPlotSettings;
    // Page setups and layouts both keep these values under this subclass name, so one lookup
    // serves both callers.
    const GroupView p = x.g.Subclass("AcDbPlotSettings");
    DwgBitWriter& w = x.d();
    x.T(p.Text(Field<P, "page_setup_name">));
    // A missing group is written as "none_device" rather than as an empty name.
    x.T(p.Text(Field<P, "plot_configuration_file">.code, L"none_device"));
    w.BS(static_cast<std::int16_t>(p.Int(Field<P, "plot_layout_flags">)));
    // The order of this list is the order in the stream: left, bottom, right, top, then paper
    // width and height.
    for (const OdDbField* margin : {&Field<P, "left_margin">, &Field<P, "bottom_margin">, &Field<P, "right_margin">,
                                    &Field<P, "top_margin">, &Field<P, "paper_width">, &Field<P, "paper_height">})
        w.BD(p.Real(*margin));
    x.T(p.Text(Field<P, "paper_size">));
    // DXF keeps x and y in separate groups; the stream takes them as one 2D value, as it does the
    // window corners and the image origin below.
    w.BD2({p.Real(Field<P, "plot_origin_x_offset">), p.Real(Field<P, "plot_origin_y_offset">)});
    w.BS(static_cast<std::int16_t>(p.Int(Field<P, "plot_paper_units">)));
    w.BS(static_cast<std::int16_t>(p.Int(Field<P, "plot_rotation">)));
    w.BS(static_cast<std::int16_t>(p.Int(Field<P, "plot_type">)));
    w.BD2({p.Real(Field<P, "plot_window_x1">), p.Real(Field<P, "plot_window_y1">)});
    w.BD2({p.Real(Field<P, "plot_window_x2">), p.Real(Field<P, "plot_window_y2">)});
    // The plot view is written by name only before AC1018. From then on a handle takes its place,
    // which the callers write after these fields.
    if (!x.atLeast(DwgVersion::R2004)) x.T(p.Text(Field<P, "plot_view_name">));
    w.BD(p.Real(Field<P, "scale_numerator">));
    w.BD(p.Real(Field<P, "scale_denominator">));
    x.T(p.Text(Field<P, "current_style_sheet">));
    w.BS(static_cast<std::int16_t>(p.Int(Field<P, "standard_scale_type">)));
    w.BD(p.Real(Field<P, "scale_factor">));
    w.BD2({p.Real(Field<P, "paper_image_origin_x">), p.Real(Field<P, "paper_image_origin_y">)});
    // The shade plot values exist in the stream only from AC1018 on, so the test must stay in step
    // with the version being written.
    if (x.atLeast(DwgVersion::R2004)) {
        w.BS(static_cast<std::int16_t>(p.Int(Field<P, "shade_plot_mode">)));
        w.BS(static_cast<std::int16_t>(p.Int(Field<P, "shade_plot_resolution_level">)));
        w.BS(static_cast<std::int16_t>(p.Int(Field<P, "shade_plot_custom_dpi">)));
    }
}

}  // namespace

// Header, shared plot settings, then the layout's own fields: the layout section continues
// straight on from where PlotSettingsFields stops.
std::uint16_t EncodeLayout(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    PlotSettingsFields(x);
    using L = OdDbLayout;
    const GroupView l = x.g.Subclass("AcDbLayout");
    DwgBitWriter& w = x.d();
    x.T(l.Text(Field<L, "name">));
    w.BS(static_cast<std::int16_t>(l.Int(Field<L, "taborder">)));
    w.BS(static_cast<std::int16_t>(l.Int(Field<L, "layout_flags">)));
    w.BD3(l.Point(Field<L, "ucs_origin">));
    // The limits are 2D and go out as raw doubles, while the extents further down are 3D and use
    // the bit-coded form; the two calls are not interchangeable.
    w.RD2(l.Point2(Field<L, "limmin">));
    w.RD2(l.Point2(Field<L, "limmax">));
    w.BD3(l.Point(Field<L, "insert_base">));
    w.BD3(l.Point(Field<L, "ucs_xaxis">));
    w.BD3(l.Point(Field<L, "ucs_yaxis">));
    w.BD(l.Real(Field<L, "elevation">));
    w.BS(static_cast<std::int16_t>(l.Int(Field<L, "ucs_type">)));
    w.BD3(l.Point(Field<L, "extmin">));
    w.BD3(l.Point(Field<L, "extmax">));
    if (x.atLeast(DwgVersion::R2004)) w.BL(0);
    // The same two null handles that EncodePlotSettings ends with, the plot view from AC1018 and
    // the visual style from AC1021. Here they come ahead of the layout's own handles, so leaving
    // one out would shift the four that follow.
    if (x.atLeast(DwgVersion::R2004)) x.H(5, 0);
    if (x.atLeast(DwgVersion::R2007)) x.H(5, 0);
    x.H(5, l.Handle(Field<L, "block_record_handle">));
    x.H(5, l.Handle(Field<L, "viewport_handle">));
    x.H(5, l.Handle(Field<L, "base_ucs_handle">));
    x.H(5, l.Handle(Field<L, "ucs_handle">));
    return type;
}

// The two closing handles are written here and not in PlotSettingsFields, because in a layout the
// layout's own data comes between the shared fields and these handles.
std::uint16_t EncodePlotSettings(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    PlotSettingsFields(x);
    if (x.atLeast(DwgVersion::R2004)) x.H(5, 0);  // plot view
    if (x.atLeast(DwgVersion::R2007)) x.H(5, 0);  // visual style
    return type;
}

}  // namespace dwgio
