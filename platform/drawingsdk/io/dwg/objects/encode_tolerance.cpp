// TOLERANCE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_fcf.h"
#include "platform/drawingsdk/db/dxf_caret_notation.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Writes a tolerance as three points, its text with caret notation decoded, and the handle of its
// dimension style, found by name.
std::uint16_t EncodeTolerance(Encoding& x, std::uint16_t type) {
    const GroupView t = x.g.Subclass("AcDbFcf");
    DwgBitWriter& w = x.d();
    using F = OdDbFcf;
    w.BD3(t.Point(Field<F, "insert">));
    w.BD3(t.Point(Field<F, "x_axis_vector">));
    w.BD3(t.Point(Field<F, "extrusion">));
    x.T(odDbCaretDecoded(t.Text(Field<F, "content">)));
    std::uint64_t style = x.ctx.Symbol(SymbolKind::DimStyle, t.Text(Field<F, "dimstyle">.code, L"Standard"));
    // A style name that finds no handle is replaced by Standard; if that is missing too, the
    // handle stays 0.
    if (style == 0) style = x.ctx.Symbol(SymbolKind::DimStyle, L"Standard");
    x.H(5, style);
    return type;
}

}  // namespace dwgio
