// Dictionary variables in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

bool DecodeDictionaryVar(Decoding& x) {
    DwgBitReader& r = x.d();
    const int schema = r.RC();
    const std::wstring value = x.T();
    x.WriteObjectStart("DICTIONARYVAR", x.out.owner());
    x.w.ascii(100, "DictionaryVariables");
    x.w.integer(280, schema);
    x.w.text(1, value);
    return true;
}

}  // namespace dwgio
