// Shapes and OLE frames in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/shape_ole_groups.h"

namespace dwgio {

// DXF names a shape; DWG stores its number in the shape file of its style. Without that file
// here the number is all there is, written in the form the encoder reads back.
bool DecodeShape(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 point = r.BD3();
    const double size = r.BD(), rotation = r.BD(), width = r.BD(), oblique = r.BD(), thickness = r.BD();
    const int number = static_cast<std::uint16_t>(r.BS());
    const DwgPoint3 normal = r.BD3();
    x.H();  // the shape file's style: the encoder finds it again from the drawing's styles
    x.WriteEntityStart("SHAPE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbShape");
    x.Thickness(thickness);
    w.point(10, point.x, point.y, point.z);
    w.real(40, size);
    w.text(2, ShapeNumberName(number));
    if (rotation != 0) w.real(50, Decoding::Degrees(rotation));
    if (width != 1) w.real(41, width);
    if (oblique != 0) w.real(51, Decoding::Degrees(oblique));
    x.Extrusion(normal);
    return true;
}

// The frame's corners and object kind are read from the head of its OLE data.
bool DecodeOle2Frame(Decoding& x) {
    DwgBitReader& r = x.d();
    const int version = r.BS();
    const int mode = x.atLeast(DwgVersion::R2000) ? r.BS() : 0;
    const std::int32_t size = r.BL();
    if (size < 0 || static_cast<std::uint64_t>(size) > r.remaining() / 8) Fail("an OLE frame's data is damaged");
    const std::string data = r.rawBytes(static_cast<std::size_t>(size));
    const int trailing = x.atLeast(DwgVersion::R2000) ? r.RC() : 0;
    const OleDataHead head = ReadOleDataHead(data);
    x.WriteEntityStart("OLE2FRAME");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbOle2Frame");
    w.integer(70, version);
    w.ascii(3, "OLE");
    if (head.valid) {
        w.point(10, head.upperLeft.x, head.upperLeft.y, head.upperLeft.z);
        w.point(11, head.lowerRight.x, head.lowerRight.y, head.lowerRight.z);
        w.integer(71, head.objectType);
    }
    w.integer(72, mode);
    if (x.atLeast(DwgVersion::R2000)) w.integer(73, trailing);
    w.integer(90, size);
    w.binary(310, reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    w.ascii(1, "OLE");
    return true;
}

}  // namespace dwgio
