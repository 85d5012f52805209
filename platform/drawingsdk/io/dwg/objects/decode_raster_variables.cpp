// The raster and wipeout variables objects in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

// Reads each variables object's few fields in stored order, then writes them under its DXF name
// and subclass marker with the owner taken from the decoding state. Values pass through unchanged,
// without range checks.
bool DecodeRasterVariables(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t version = r.BL();
    const int frame = r.BS(), quality = r.BS(), units = r.BS();
    x.WriteObjectStart("RASTERVARIABLES", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbRasterVariables");
    w.integer(90, version);
    w.integer(70, frame);
    w.integer(71, quality);
    w.integer(72, units);
    return true;
}

// No class version comes before the frame value here, so no group 90 is written.
bool DecodeWipeoutVariables(Decoding& x) {
    const int frame = x.d().BS();
    x.WriteObjectStart("WIPEOUTVARIABLES", x.out.owner());
    x.w.ascii(100, "AcDbWipeoutVariables");
    x.w.integer(70, frame);
    return true;
}

}  // namespace dwgio
