// 3DFACE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_face.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Reads the four corners and the invisible-edge value of a 3DFACE, then writes them as DXF groups.
// Before R2000 all of them are stored in full; from R2000 on, two leading bits tell what is left
// out.
bool DecodeFace3d(Decoding& x) {
    DwgBitReader& r = x.d();
    DwgPoint3 c[4];
    int invisible = 0;
    if (!x.atLeast(DwgVersion::R2000)) {
        for (auto& p : c) p = r.BD3();
        invisible = r.BS();
    } else {
        const bool noFlags = r.B();
        const bool zIsZero = r.B();
        c[0].x = r.RD();
        c[0].y = r.RD();
        if (!zIsZero) c[0].z = r.RD();
        for (int i = 1; i < 4; ++i) {
            // DD falls back on the value passed in, here the previous corner's, so corners must be
            // read in order.
            c[i].x = r.DD(c[i - 1].x);
            c[i].y = r.DD(c[i - 1].y);
            c[i].z = r.DD(c[i - 1].z);
        }
        // A set noFlags bit means no value is stored, and invisible stays 0.
        if (!noFlags) invisible = r.BS();
    }
    x.WriteEntityStart("3DFACE");
    x.w.ascii(100, "AcDbFace");
    const auto corners = CornerFields<OdDbFace>();
    for (int i = 0; i < 4; ++i) WritePoint(x.w, corners[i]->code, c[i]);
    x.OptionalInt(Field<OdDbFace, "invisible_edge">, invisible);
    return true;
}

}  // namespace dwgio
