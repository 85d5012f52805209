// Document options of a plotting application in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/app_settings_bytes.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

// The options are the application's own record of its settings alone.
bool DecodeDocumentOptions(Decoding& x) {
    std::string settings;
    DxfGroupWriter bytes(settings);
    if (!ReadAppSettingsBytes(x.d(), bytes)) return false;
    x.WriteObjectStart("CSACDOCUMENTOPTIONS", x.out.owner());
    x.w.buffer() += settings;
    return true;
}

}  // namespace dwgio
