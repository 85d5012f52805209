// Document options of a plotting application in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/app_settings_bytes.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeDocumentOptions(Encoding& x, std::uint16_t type) {
    // Options kept as data carry the proxy's groups instead.
    if (type == 0 || !x.g.Subclass("AcDbProxyObject").empty()) return 0;
    x.ObjectHeader();
    WriteAppSettingsBytes(x.d(), x.g);
    return type;
}

}  // namespace dwgio
