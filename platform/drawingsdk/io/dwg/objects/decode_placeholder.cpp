// Placeholder objects: nothing beyond the common data.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

bool DecodePlaceholder(Decoding& x) {
    x.WriteObjectStart("ACDBPLACEHOLDER", x.out.owner());
    return true;
}

}  // namespace dwgio
