// LEADER entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_leader.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Reads a leader in stream order, keeping what DXF needs and stepping over the rest, then writes
// the entity. Several fields exist only in a range of versions, so the version tests decide which
// bits are consumed as well as what is written. A read whose result is dropped still matters,
// because the next field starts where it ends.
bool DecodeLeader(Decoding& x) {
    DwgBitReader& r = x.d();
    r.B();
    const int annotationType = r.BS();
    const int pathType = r.BS();
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    // Each point is three BD values of at least 2 bits, hence 6. The check has to come before the
    // vector is sized from the count.
    CheckCount(x, count, 6, CountedIn::Data);
    std::vector<DwgPoint3> points(count);
    for (auto& p : points) p = r.BD3();
    r.BD3();  // the leader plane's origin
    const DwgPoint3 normal = r.BD3(), horizontal = r.BD3();
    DwgPoint3 blockOffset, annotationOffset;
    // R13 files have neither offset, so both points keep their initial values.
    if (x.atLeast(DwgVersion::R14)) {
        blockOffset = r.BD3();
        annotationOffset = r.BD3();
    }
    if (!x.atLeast(DwgVersion::R2000)) r.BD();  // the dimension gap
    // Later files keep the annotation's box with the annotation only.
    double boxHeight = 0, boxWidth = 0;
    // Governs the read here and the two groups below, so a newer file never gets a box size of 0
    // written for it.
    const bool hasBox = !x.atLeast(DwgVersion::R2010);
    if (hasBox) {
        boxHeight = r.BD();
        boxWidth = r.BD();
    }
    const bool hookOnX = r.B(), arrow = r.B();
    r.BS();
    if (!x.atLeast(DwgVersion::R2000)) {
        // Copies of dimension style values: arrow size, switches, colour.
        r.BD();
        r.B();
        r.B();
        r.BS();
        r.BS();
    }
    r.B();
    r.B();
    const std::uint64_t annotation = x.H(), style = x.H();

    x.WriteEntityStart("LEADER");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbLeader");
    using L = OdDbLeader;
    x.WriteName(Field<L, "dimstyle">.code, style);
    w.integer(Field<L, "has_arrowhead">.code, arrow ? 1 : 0);
    w.integer(Field<L, "path_type">.code, pathType);
    w.integer(Field<L, "annotation_type">.code, annotationType);
    w.integer(Field<L, "hookline_direction">.code, hookOnX ? 1 : 0);
    if (hasBox) {
        w.real(Field<L, "text_height">.code, boxHeight);
        w.real(Field<L, "text_width">.code, boxWidth);
    }
    w.integer(76, static_cast<std::int32_t>(count));
    for (const auto& p : points) WritePoint(w, 10, p);
    // Handle 0 means the leader has no annotation object, so no group is written.
    if (annotation != 0) w.handle(Field<L, "annotation_handle">.code, annotation);
    x.OptionalPoint(Field<L, "extrusion">, normal);
    x.OptionalPoint(Field<L, "horizontal_direction">, horizontal);
    x.OptionalPoint(Field<L, "leader_offset_block_ref">, blockOffset);
    x.OptionalPoint(Field<L, "leader_offset_annotation">, annotationOffset);
    return true;
}

}  // namespace dwgio
