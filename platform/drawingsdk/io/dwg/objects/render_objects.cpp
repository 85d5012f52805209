// Which class goes to which decoder and encoder of the cell style map and render objects.
#include "platform/drawingsdk/io/dwg/objects/render_objects.h"

#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"

namespace dwgio {

bool DecodeRenderObjectBody(Decoding& x) {
    const DwgClass* c = x.ctx.classes->Find(x.out.type);
    if (!c || !x.atLeast(DwgVersion::R2000)) return false;
    if (c->dxfName == L"CELLSTYLEMAP") return DecodeCellStyleMap(x);
    return false;
}

std::uint16_t EncodeRenderObjectBody(Encoding& x) {
    if (!x.atLeast(DwgVersion::R2000)) return 0;
    const std::wstring name = x.object.dxfName().c_str();
    const std::uint16_t number = x.ctx.ClassNumber(name.c_str());
    if (!number) return 0;
    if (name == L"CELLSTYLEMAP")
        EncodeCellStyleMap(x);
    else
        return 0;
    return number;
}

}  // namespace dwgio
