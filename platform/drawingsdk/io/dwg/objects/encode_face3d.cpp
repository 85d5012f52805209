// 3DFACE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_face.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Writes the four corners of a 3DFACE and its edge flags in DWG bit order, and returns the type
// unchanged.
std::uint16_t EncodeFace3d(Encoding& x, std::uint16_t type) {
    const GroupView f = x.g.Subclass("AcDbFace");
    DwgBitWriter& w = x.d();
    DwgPoint3 c[4];
    const auto corners = CornerFields<OdDbFace>();
    for (int i = 0; i < 4; ++i) c[i] = f.Point(*corners[i]);
    const int invisible = static_cast<int>(f.Int(Field<OdDbFace, "invisible_edge">));
    // This bit being set tells a reader that no edge flags follow; the closing BS exists only when
    // it is clear.
    w.B(invisible == 0);
    w.B(c[0].z == 0);
    w.RD(c[0].x);
    w.RD(c[0].y);
    if (c[0].z != 0) w.RD(c[0].z);
    for (int i = 1; i < 4; ++i) {
        // Each coordinate is coded against the same one of the previous corner, so repeated values
        // stay short.
        w.DD(c[i].x, c[i - 1].x);
        w.DD(c[i].y, c[i - 1].y);
        w.DD(c[i].z, c[i - 1].z);
    }
    if (invisible != 0) w.BS(static_cast<std::int16_t>(invisible));
    return type;
}

}  // namespace dwgio
