// PDF underlays and their definitions in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_underlay.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Reads every field in the order the bit stream holds them before it writes a group, because the
// groups come in another order: the normal is stored first but written after the scale and the
// rotation.
bool DecodePdfUnderlay(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 normal = r.BD3(), position = r.BD3();
    const double rotation = r.BD();
    const DwgPoint3 scale = r.BD3();
    const std::uint8_t flags = r.RC(), contrast = r.RC(), fade = r.RC();
    // A negative count turns into a very large unsigned one here. The count is checked before it
    // sizes the vector, at 128 bits a vertex for its two raw doubles, so 4 vertices need 512 bits.
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, 128, CountedIn::Data);
    std::vector<DwgPoint2> boundary(count);
    for (auto& p : boundary) p = r.RD2();
    // The boundary is the last of the data, so a leftover bit means some field was misread. The
    // definition's handle is read after this test and does not count as leftover.
    if (r.remaining() != 0) Fail("an underlay does not end where its fields do");
    const std::uint64_t definition = x.H();

    using U = OdDbPdfReference;
    x.WriteEntityStart("PDFUNDERLAY");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbUnderlayReference");
    w.handle(Field<U, "definition_handle">.code, definition);
    WritePoint(w, Field<U, "insert">.code, position);
    w.real(Field<U, "xscale">.code, scale.x);
    w.real(Field<U, "yscale">.code, scale.y);
    w.real(Field<U, "zscale">.code, scale.z);
    x.OptionalAngle(Field<U, "rotation">, rotation);
    x.OptionalPoint(Field<U, "extrusion">, normal);
    w.integer(Field<U, "flags">.code, flags);
    w.integer(Field<U, "contrast">.code, contrast);
    w.integer(Field<U, "fade">.code, fade);
    // One group 11 for each vertex in stored order; an empty boundary writes none.
    for (const DwgPoint2& p : boundary) w.point2(11, p.x, p.y);
    return true;
}

bool DecodePdfDefinition(Decoding& x) {
    const std::wstring file = x.T(), page = x.T();
    // The two texts are all the data there is, so the end check can follow them directly.
    if (x.d().remaining() != 0) Fail("an underlay definition does not end where its fields do");
    using D = OdDbPdfDefinition;
    x.WriteObjectStart("PDFDEFINITION", x.out.owner());
    x.w.ascii(100, "AcDbUnderlayDefinition");
    x.w.text(Field<D, "filename">.code, file);
    x.w.text(Field<D, "name">.code, page);
    return true;
}

}  // namespace dwgio
