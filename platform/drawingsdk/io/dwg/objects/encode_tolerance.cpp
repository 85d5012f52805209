// TOLERANCE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeTolerance(Encoding& x, std::uint16_t type) {
    const GroupView t = x.g.Subclass("AcDbFcf");
    DwgBitWriter& w = x.d();
    w.BD3(t.Point(10));
    w.BD3(t.Point(11, {1, 0, 0}));
    w.BD3(t.Point(210, kZAxis));
    x.T(CaretDecoded(t.Text(1)));
    std::uint64_t style = x.ctx.Symbol(SymbolKind::DimStyle, t.Text(3, L"Standard"));
    if (style == 0) style = x.ctx.Symbol(SymbolKind::DimStyle, L"Standard");
    x.H(5, style);
    return type;
}

}  // namespace dwgio
