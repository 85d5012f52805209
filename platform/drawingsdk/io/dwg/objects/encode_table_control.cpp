// Table control objects in DWG bit order: the entries of their table.
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/dwg_kinds.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeTableControl(Encoding& x, std::uint16_t) {
    if (!x.object.isKindOf(OdDbSymbolTable::desc())) return 0;
    const TableControlKind* c = TableControlOfName(static_cast<const OdDbSymbolTable&>(x.object).tableName());
    if (!c) return 0;
    x.ObjectHeader();
    // The driver lists the entries; block and linetype tables keep two special records apart.
    const std::size_t special = c->control == kTypeBlockControl || c->control == kTypeLtypeControl ? 2 : 0;
    const std::size_t entries = x.place.owned.size() >= special ? x.place.owned.size() - special : 0;
    x.d().BL(static_cast<std::int32_t>(entries));
    if (c->control == kTypeDimstyleControl) x.d().RC(0);
    for (std::size_t i = 0; i < x.place.owned.size(); ++i) x.H(i < entries ? 2 : 3, x.place.owned[i]);
    return c->control;
}

}  // namespace dwgio
