// Dictionaries, with or without a default entry, in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

void Dictionary(Decoding& x, bool withDefault) {
    DwgBitReader& r = x.d();
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, 8, CountedIn::AnyStream);
    // R13 stores neither flag and R14 only the hard-owner byte; the dictionary with a default
    // came later and stores both in R14 files too.
    int cloning = 1, hardOwner = 0;
    if (x.atLeast(DwgVersion::R2000) || withDefault) cloning = r.BS();
    if (x.atLeast(DwgVersion::R14) || withDefault) hardOwner = r.RC();
    std::vector<std::wstring> names(count);
    for (auto& n : names) n = x.T();
    std::vector<std::uint64_t> items(count);
    for (auto& h : items) h = x.H();
    std::uint64_t fallback = 0;
    if (withDefault) fallback = x.H();
    x.WriteObjectStart(withDefault ? "ACDBDICTIONARYWDFLT" : "DICTIONARY", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbDictionary");
    x.OptionalInt(Field<OdDbDictionary, "hard_owned">, hardOwner);
    w.integer(Field<OdDbDictionary, "cloning">.code, cloning);
    for (std::uint32_t i = 0; i < count; ++i) {
        w.text(3, names[i]);
        w.handle(hardOwner ? 360 : 350, items[i]);
    }
    if (withDefault) {
        w.ascii(100, "AcDbDictionaryWithDefault");
        w.handle(340, fallback);
    }
}

}  // namespace

bool DecodeDictionary(Decoding& x) {
    Dictionary(x, false);
    return true;
}

bool DecodeDictionaryWithDefault(Decoding& x) {
    Dictionary(x, true);
    return true;
}

}  // namespace dwgio
