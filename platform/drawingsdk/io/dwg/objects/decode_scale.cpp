// Annotation scales in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

// Reads an annotation scale and writes it as a SCALE object. The two lengths stay separate and are
// never divided: 1 and 50 go out as 140 = 1 and 141 = 50, and a zero passes through unchanged.
bool DecodeScale(Decoding& x) {
    DwgBitReader& r = x.d();
    const int flags = r.BS();
    const std::wstring name = x.T();
    const double paper = r.BD(), drawing = r.BD();
    const bool unitScale = r.B();
    x.WriteObjectStart("SCALE", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbScale");
    w.integer(70, flags);
    w.text(300, name);
    w.real(140, paper);
    w.real(141, drawing);
    w.integer(290, unitScale ? 1 : 0);
    return true;
}

}  // namespace dwgio
