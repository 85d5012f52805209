// Shapes and OLE frames in DWG bit order, from the groups their decoder writes and DXF files hold.
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/shape_ole_groups.h"

namespace dwgio {
namespace {


// The style that loads the drawing's shape file.
std::uint64_t ShapeFileStyle(const Encoding& x) {
    OdDbDatabase* db = x.object.database();
    if (!db) return 0;
    OdDbObjectPtr table = db->getTextStyleTableId().openObject();
    if (!table || !table->isKindOf(OdDbSymbolTable::desc())) return 0;
    for (const OdDbObjectId& id : static_cast<const OdDbSymbolTable&>(*table).recordIds()) {
        if (id.isErased()) continue;
        OdDbObjectPtr record = id.openObject();
        if (!record || !record->isKindOf(OdDbTextStyleTableRecord::desc())) continue;
        const auto& style = static_cast<const OdDbTextStyleTableRecord&>(*record);
        if (style.isShapeFile()) return id.getHandle().value();
    }
    return 0;
}

// Only shapes whose number is known can be written: a name needs the shape file to find it.
bool Shape(Encoding& x) {
    const GroupView v = x.g.Subclass("AcDbShape");
    const std::optional<int> number = ShapeNumberOfName(v.Text(2));
    const std::uint64_t style = ShapeFileStyle(x);
    if (!number || style == 0) return false;
    DwgBitWriter& w = x.d();
    w.BD3(v.Point(10));
    w.BD(v.Real(40, 1));
    w.BD(v.Angle(50));
    w.BD(v.Real(41, 1));
    w.BD(v.Angle(51));
    w.BD(v.Real(39));
    w.BS(static_cast<std::int16_t>(*number));
    w.BD3(v.Point(210, {0, 0, 1}));
    x.H(5, style);
    return true;
}

// AC1021 files this writer makes with an object larger than a page of their objects section
// are not read by an independent reader (a long spline shows it too): such frames are left out.
constexpr std::size_t kLargestAC1021Frame = 0xF800;

// The OLE data goes back byte for byte; the corners and kind DXF shows are read from it.
bool Ole2Frame(Encoding& x) {
    const GroupView v = x.g.Subclass("AcDbOle2Frame");
    std::string data;
    for (const CapturedGroup* g : v.All(310)) data += g->text;
    if (x.version() == DwgVersion::R2007 && data.size() > kLargestAC1021Frame) return false;
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(v.Int(70, 2)));
    if (x.atLeast(DwgVersion::R2000)) w.BS(static_cast<std::int16_t>(v.Int(72)));
    w.BL(static_cast<std::int32_t>(data.size()));
    w.rawBytes(data.data(), data.size());
    if (x.atLeast(DwgVersion::R2000)) w.RC(static_cast<std::uint8_t>(v.Int(73, 1)));
    return true;
}

}  // namespace

std::uint16_t EncodeShape(Encoding& x, std::uint16_t type) { return Shape(x) ? type : 0; }

std::uint16_t EncodeOle2Frame(Encoding& x, std::uint16_t type) { return Ole2Frame(x) ? type : 0; }

}  // namespace dwgio
