// TOLERANCE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_fcf.h"
#include "platform/drawingsdk/db/dxf_caret_notation.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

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
    using F = OdDbFcf;
    x.WriteName(Field<F, "dimstyle">.code, style);
    WritePoint(w, Field<F, "insert">.code, insertion);
    w.text(Field<F, "content">.code, odDbCaretEncoded(text));
    x.OptionalPoint(Field<F, "extrusion">, normal);
    x.OptionalPoint(Field<F, "x_axis_vector">, direction);
    return true;
}

}  // namespace dwgio
