// VIEWPORT entities in DWG bit order, taken from the groups of their DXF subclass.
#include "platform/drawingsdk/db/db_viewport.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Writes the body of a viewport entity from the groups of its AcDbViewport subclass and hands the
// type number back unchanged. The fields carry no tags in the stream, so their order, bit codes
// and version conditions are the format itself: one write moved, added or dropped shifts what a
// reader takes for the fields after it. The plain values go first, and the handle references
// follow once they are done.
std::uint16_t EncodeViewport(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbViewport");
    using V = OdDbViewport;
    DwgBitWriter& w = x.d();
    w.BD3(v.Point(Field<V, "center">));
    w.BD(v.Real(Field<V, "width">));
    w.BD(v.Real(Field<V, "height">));
    w.BD3(v.Point(Field<V, "view_target_point">));
    w.BD3(v.Point(Field<V, "view_direction_vector">));
    w.BD(v.Angle(Field<V, "view_twist_angle">));
    w.BD(v.Real(Field<V, "view_height">));
    w.BD(v.Real(Field<V, "perspective_lens_length">));
    w.BD(v.Real(Field<V, "front_clip_plane_z_value">));
    w.BD(v.Real(Field<V, "back_clip_plane_z_value">));
    w.BD(v.Angle(Field<V, "snap_angle">));
    w.RD2(v.Point2(Field<V, "view_center_point">));
    w.RD2(v.Point2(Field<V, "snap_base_point">));
    w.RD2(v.Point2(Field<V, "snap_spacing">));
    w.RD2(v.Point2(Field<V, "grid_spacing">));
    w.BS(static_cast<std::int16_t>(v.Int(Field<V, "circle_zoom">)));
    if (x.atLeast(DwgVersion::R2007)) w.BS(static_cast<std::int16_t>(v.Int(61, 5)));
    // Used twice: the count goes out here among the data, the handles themselves only after it.
    // Both must come from this same list, since a reader learns from the count how many handles to
    // take.
    const auto frozen = v.All(331);
    w.BL(static_cast<std::int32_t>(frozen.size()));
    w.BL(static_cast<std::int32_t>(v.Int(Field<V, "flags">)));
    x.T(v.Text(1));
    w.RC(static_cast<std::uint8_t>(v.Int(281)));
    w.B(v.Int(74) != 0);
    w.B(v.Int(71) != 0);
    w.BD3(v.Point(110));
    // The fallbacks here and on the next line are the unit X and Y axes, so a source without these
    // groups still gets a valid coordinate system instead of two zero vectors.
    w.BD3(v.Point(111, {1, 0, 0}));
    w.BD3(v.Point(112, {0, 1, 0}));
    w.BD(v.Real(146));
    w.BS(static_cast<std::int16_t>(v.Int(79)));
    if (x.atLeast(DwgVersion::R2004)) w.BS(static_cast<std::int16_t>(v.Int(170)));
    if (x.atLeast(DwgVersion::R2007)) {
        w.B(v.Int(292, 1) != 0);
        w.RC(static_cast<std::uint8_t>(v.Int(282, 1)));
        w.BD(v.Real(141));
        w.BD(v.Real(142));
        DwgColor ambient;
        ambient.index = static_cast<std::int16_t>(v.Int(63, 250));
        ambient.hasRgb = true;
        // A missing 421 reads as 0, the same as a stored 0, so its presence is passed on
        // separately.
        ambient.rgb = ColorWord(ambient.index, v.Has(421), static_cast<std::uint32_t>(v.Int(421)));
        x.CMC(ambient);
    }
    for (const CapturedGroup* f : frozen) x.H(5, ParseHandle(f->text));
    x.H(5, v.Handle(340));
    // Versions before R2004 have one more handle in this position, written as null. Without it the
    // two that follow would be read one place too early.
    if (!x.atLeast(DwgVersion::R2004)) x.H(5, 0);
    x.H(5, v.Handle(345));
    x.H(5, v.Handle(346));
    if (x.atLeast(DwgVersion::R2007)) {
        // The first argument is the DWG reference code: 5 is a hard pointer, 4 a soft pointer and
        // 3 a hard owner.
        x.H(4, v.Handle(332));
        x.H(5, v.Handle(348));
        x.H(4, v.Handle(333));
        x.H(3, v.Handle(361));
    }
    return type;
}

}  // namespace dwgio
