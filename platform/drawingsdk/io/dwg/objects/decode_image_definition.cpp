// Image definitions and their reactors in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Decodes image definitions and their reactors into DXF objects. Both functions read their fields
// in stream order first, then open the object with the owner taken from x.out and write the
// groups. The two orders differ: a definition's loaded flag is stored before the units and pixel
// size but written after the pixel size.
bool DecodeImageDefinition(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t version = r.BL();
    const DwgPoint2 size = r.RD2();
    const std::wstring path = x.T();
    const bool loaded = r.B();
    const int units = r.RC();
    const DwgPoint2 pixel = r.RD2();
    x.WriteObjectStart("IMAGEDEF", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbRasterImageDef");
    using D = OdDbRasterImageDef;
    w.integer(Field<D, "class_version">.code, version);
    w.text(Field<D, "filename">.code, path);
    w.point2(Field<D, "image_size">.code, size.x, size.y);
    w.point2(Field<D, "pixel_size">.code, pixel.x, pixel.y);
    w.integer(Field<D, "loaded">.code, loaded ? 1 : 0);
    w.integer(Field<D, "resolution_units">.code, units);
    return true;
}

bool DecodeImageDefinitionReactor(Decoding& x) {
    const std::int32_t version = x.d().BL();
    x.WriteObjectStart("IMAGEDEF_REACTOR", x.out.owner());
    x.w.ascii(100, "AcDbRasterImageDefReactor");
    x.w.integer(90, version);
    // The owner already went to WriteObjectStart; the subclass repeats it in its own group 330, so
    // no further handle is read.
    x.w.handle(330, x.out.owner());
    return true;
}

}  // namespace dwgio
