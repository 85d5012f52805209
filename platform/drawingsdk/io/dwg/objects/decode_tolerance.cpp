// TOLERANCE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

bool DecodeTolerance(Decoding& x) {
    DwgBitReader& r = x.d();
    if (!x.atLeast(DwgVersion::R2000)) {
        // Copies of dimension style values: a flag, the text height and the gap.
        r.BS();
        r.BD();
        r.BD();
    }
    const DwgPoint3 insertion = r.BD3(), direction = r.BD3(), normal = r.BD3();
    const std::wstring text = x.T();
    const std::uint64_t style = x.H();
    x.WriteEntityStart("TOLERANCE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbFcf");
    x.WriteName(3, style);
    WritePoint(w, 10, insertion);
    w.text(1, CaretEncoded(text));
    x.Extrusion(normal);
    if (direction.x != 1 || direction.y != 0 || direction.z != 0) WritePoint(w, 11, direction);
    return true;
}

}  // namespace dwgio
