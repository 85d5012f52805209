// TEXT, ATTRIB and ATTDEF entities, which share the single-line text fields, in DWG bit order,
// taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

// The fields TEXT, ATTRIB and ATTDEF share, with a flag byte saying which are at their defaults.
void TextFields(Encoding& x, int verticalCode) {
    const GroupView t = x.g.Subclass("AcDbText");
    DwgBitWriter& w = x.d();
    const DwgPoint3 p = t.Point(10);
    const bool hasAlignment = t.Has(11);
    const DwgPoint3 a = t.Point(11, p);
    const double oblique = t.Angle(51), rotation = t.Angle(50), width = t.Real(41, 1.0);
    const int generation = static_cast<int>(t.Int(71)), horizontal = static_cast<int>(t.Int(72));
    const int vertical = static_cast<int>(x.g.Int(verticalCode));
    std::uint8_t flags = 0;
    if (p.z == 0) flags |= 0x01;
    if (!hasAlignment) flags |= 0x02;
    if (oblique == 0) flags |= 0x04;
    if (rotation == 0) flags |= 0x08;
    if (width == 1.0) flags |= 0x10;
    if (generation == 0) flags |= 0x20;
    if (horizontal == 0) flags |= 0x40;
    if (vertical == 0) flags |= 0x80;
    w.RC(flags);
    if (!(flags & 0x01)) w.RD(p.z);
    w.RD2({p.x, p.y});
    if (!(flags & 0x02)) w.DD2({a.x, a.y}, {p.x, p.y});
    w.BE(t.Point(210, kZAxis));
    w.BT(t.Real(39));
    if (!(flags & 0x04)) w.RD(oblique);
    if (!(flags & 0x08)) w.RD(rotation);
    w.RD(t.Real(40, 1.0));
    if (!(flags & 0x10)) w.RD(width);
    x.T(t.Text(1));
    if (!(flags & 0x20)) w.BS(static_cast<std::int16_t>(generation));
    if (!(flags & 0x40)) w.BS(static_cast<std::int16_t>(horizontal));
    if (!(flags & 0x80)) w.BS(static_cast<std::int16_t>(vertical));
}

void Attribute(Encoding& x, bool definition) {
    TextFields(x, 74);
    const GroupView a = x.g.Subclass(definition ? "AcDbAttributeDefinition" : "AcDbAttribute");
    DwgBitWriter& w = x.d();
    if (x.atLeast(DwgVersion::R2010)) w.RC(0);
    if (x.atLeast(DwgVersion::R2018)) w.RC(1);  // a single-line attribute
    x.T(a.Text(2));
    w.BS(0);
    w.RC(static_cast<std::uint8_t>(a.Int(70)));
    if (x.atLeast(DwgVersion::R2007)) w.B(a.Int(280) != 0);
    if (definition) {
        if (x.atLeast(DwgVersion::R2010)) w.RC(0);
        x.T(a.Text(3));
    }
    x.H(5, TextStyleOf(x, x.g.Subclass("AcDbText")));
}

}  // namespace

std::uint16_t EncodeText(Encoding& x, std::uint16_t type) {
    TextFields(x, 73);
    x.H(5, TextStyleOf(x, x.g.Subclass("AcDbText")));
    return type;
}

std::uint16_t EncodeAttrib(Encoding& x, std::uint16_t type) {
    Attribute(x, false);
    return type;
}

std::uint16_t EncodeAttdef(Encoding& x, std::uint16_t type) {
    Attribute(x, true);
    return type;
}

}  // namespace dwgio
