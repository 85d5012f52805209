// Document options of a plotting application in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

// DXF holds none of the options' bytes: they are written empty, for the application to set again.
std::uint16_t EncodeDocumentOptions(Encoding& x, std::uint16_t type) {
    // Options kept as data carry the proxy's groups instead.
    if (type == 0 || !x.g.Subclass("AcDbProxyObject").empty()) return 0;
    x.ObjectHeader();
    x.d().BL(0);
    return type;
}

}  // namespace dwgio
