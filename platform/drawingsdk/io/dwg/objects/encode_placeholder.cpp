// Placeholder objects: nothing beyond the common data.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodePlaceholder(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    return type;
}

}  // namespace dwgio
