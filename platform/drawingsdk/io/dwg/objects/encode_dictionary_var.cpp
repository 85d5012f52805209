// Dictionary variables in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeDictionaryVar(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("DictionaryVariables");
    x.d().RC(static_cast<std::uint8_t>(v.Int(280)));
    x.T(v.Text(1));
    return type;
}

}  // namespace dwgio
