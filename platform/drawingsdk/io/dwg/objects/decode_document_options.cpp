// Document options of a plotting application in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

// The options are a count of bytes and the bytes, the application's own record of its settings.
// DXF files hold none of it, so the object reads as its common data alone.
bool DecodeDocumentOptions(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t size = r.BL();
    if (size < 0 || static_cast<std::size_t>(size) * 8 != r.remaining()) return false;
    x.WriteObjectStart("CSACDOCUMENTOPTIONS", x.out.owner);
    return true;
}

}  // namespace dwgio
