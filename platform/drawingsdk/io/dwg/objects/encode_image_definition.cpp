// Image definitions and their reactors in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Each encoder writes the object header before its own fields and returns the type it was given.
// The fields follow one another in a fixed order with no group codes beside them, so moving a line
// shifts what a reader takes for every later value.
std::uint16_t EncodeImageDefinition(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbRasterImageDef");
    DwgBitWriter& w = x.d();
    using D = OdDbRasterImageDef;
    w.BL(static_cast<std::int32_t>(v.Int(Field<D, "class_version">)));
    // Both pairs are read together but written apart: the pixel size goes last, after the file
    // name, loaded flag and units.
    const DwgPoint2 size = v.Point2(Field<D, "image_size">), pixel = v.Point2(Field<D, "pixel_size">);
    w.RD(size.x);
    w.RD(size.y);
    x.T(v.Text(Field<D, "filename">));
    w.B(v.Int(Field<D, "loaded">) != 0);
    w.RC(static_cast<std::uint8_t>(v.Int(Field<D, "resolution_units">)));
    w.RD(pixel.x);
    w.RD(pixel.y);
    return type;
}

std::uint16_t EncodeImageDefinitionReactor(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    x.d().BL(static_cast<std::int32_t>(x.g.Subclass("AcDbRasterImageDefReactor").Int(90, 2)));
    return type;
}

}  // namespace dwgio
