// Dictionaries, with or without a default entry, in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

void Dictionary(Encoding& x, const GroupView& d, bool withDefault) {
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    std::vector<std::pair<std::wstring, std::uint64_t>> items;
    const bool hard = d.Int(Field<OdDbDictionary, "hard_owned">) != 0;
    // Each name takes the first reference after it; a stray one further on names nothing.
    bool named = false;
    for (const CapturedGroup* g = d.begin(); g != d.end(); ++g) {
        if (g->code == 3) {
            items.emplace_back(odUtf8ToWide(g->text), 0);
            named = true;
        } else if ((g->code == 350 || g->code == 360) && named) {
            items.back().second = ParseHandle(g->text);
            named = false;
        }
    }
    // Entries for objects the file does not hold are dropped, not written null.
    std::erase_if(items, [&](const auto& item) { return !x.ctx.Holds(item.second); });
    w.BL(static_cast<std::int32_t>(items.size()));
    w.BS(static_cast<std::int16_t>(d.Int(Field<OdDbDictionary, "cloning">)));
    w.RC(hard ? 1 : 0);
    for (const auto& item : items) x.T(item.first);
    for (const auto& item : items) x.H(hard ? 3 : 2, item.second);
    if (withDefault) x.H(5, x.g.Subclass("AcDbDictionaryWithDefault").Handle(340));
}

}  // namespace

std::uint16_t EncodeDictionary(Encoding& x, std::uint16_t type) {
    Dictionary(x, x.g.Subclass("AcDbDictionary"), false);
    return type;
}

std::uint16_t EncodeDictionaryWithDefault(Encoding& x, std::uint16_t type) {
    Dictionary(x, x.g.Subclass("AcDbDictionary"), true);
    return type;
}

}  // namespace dwgio
