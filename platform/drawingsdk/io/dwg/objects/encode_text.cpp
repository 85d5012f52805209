// TEXT, ATTRIB and ATTDEF entities, which share the single-line text fields, in DWG bit order,
// taken from their DXF groups.
#include <type_traits>

#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/db/dxf_caret_notation.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// The fields TEXT, ATTRIB and ATTDEF share, with a flag byte saying which are at their defaults.
void TextFields(Encoding& x, const OdDbField& verticalField) {
    using T = OdDbText;
    const GroupView t = x.g.Subclass("AcDbText");
    DwgBitWriter& w = x.d();
    const DwgPoint3 p = t.Point(Field<T, "insert">);
    // Texts aligned at their insertion point leave the alignment point out.
    const int alignCode = Field<T, "align_point">.code;
    const bool hasAlignment = t.Has(alignCode);
    // The insertion point stands in for a missing alignment point; the flag below then keeps it
    // out of the stream.
    const DwgPoint3 a = t.Point(alignCode, p);
    const double oblique = t.Angle(Field<T, "oblique">), rotation = t.Angle(Field<T, "rotation">),
                 width = t.Real(Field<T, "width">);
    const int generation = static_cast<int>(t.Int(Field<T, "text_generation_flag">)),
              horizontal = static_cast<int>(t.Int(Field<T, "halign">));
    // Looked up in all groups rather than in t, because its field differs between texts and
    // attributes and is passed in by the caller.
    const int vertical = static_cast<int>(x.g.Int(verticalField));
    // A set bit means the field is at its default and left out. A text at z 0 without alignment
    // point, with rotation 0.5 and the rest at defaults, gives 0xF7, so rotation is the one
    // optional field written.
    std::uint8_t flags = 0;
    if (p.z == 0) flags |= 0x01;
    if (!hasAlignment) flags |= 0x02;
    if (oblique == 0) flags |= 0x04;
    if (rotation == 0) flags |= 0x08;
    if (width == 1.0) flags |= 0x10;
    if (generation == 0) flags |= 0x20;
    if (horizontal == 0) flags |= 0x40;
    if (vertical == 0) flags |= 0x80;
    // The byte goes first, since a reader needs it to know which of the fields below are there.
    // The tests below must use the same bits.
    w.RC(flags);
    if (!(flags & 0x01)) w.RD(p.z);
    w.RD2({p.x, p.y});
    // Written relative to the insertion point, so a reader must have that point first.
    if (!(flags & 0x02)) w.DD2({a.x, a.y}, {p.x, p.y});
    w.BE(t.Point(Field<T, "extrusion">));
    w.BT(t.Real(Field<T, "thickness">));
    if (!(flags & 0x04)) w.RD(oblique);
    if (!(flags & 0x08)) w.RD(rotation);
    w.RD(t.Real(Field<T, "height">));
    if (!(flags & 0x10)) w.RD(width);
    // DXF spells control characters with a caret; the stream takes the characters themselves.
    x.T(odDbCaretDecoded(t.Text(Field<T, "text">)));
    if (!(flags & 0x20)) w.BS(static_cast<std::int16_t>(generation));
    if (!(flags & 0x40)) w.BS(static_cast<std::int16_t>(horizontal));
    if (!(flags & 0x80)) w.BS(static_cast<std::int16_t>(vertical));
}

// One body serves both kinds: the type picks the subclass and the field codes, and a definition
// has a prompt as well. The shared text fields must come first.
template <class Attribute>
void AttributeOf(Encoding& x) {
    constexpr bool definition = std::is_same_v<Attribute, OdDbAttributeDefinition>;
    TextFields(x, Field<Attribute, "valign">);
    const GroupView a = x.g.Subclass(definition ? "AcDbAttributeDefinition" : "AcDbAttribute");
    DwgBitWriter& w = x.d();
    if (x.atLeast(DwgVersion::R2010)) w.RC(0);
    if (x.atLeast(DwgVersion::R2018)) w.RC(1);  // a single-line attribute
    x.T(a.Text(Field<Attribute, "tag">));
    w.BS(0);
    w.RC(static_cast<std::uint8_t>(a.Int(Field<Attribute, "flags">)));
    if (x.atLeast(DwgVersion::R2007)) w.B(a.Int(280) != 0);
    if constexpr (definition) {
        if (x.atLeast(DwgVersion::R2010)) w.RC(0);
        x.T(a.Text(Field<Attribute, "prompt">));
    }
    // The style is a group of the text part, not of the attribute's own subclass.
    x.H(5, TextStyleOf(x, x.g.Subclass("AcDbText"), Field<OdDbText, "style">));
}

}  // namespace

std::uint16_t EncodeText(Encoding& x, std::uint16_t type) {
    TextFields(x, Field<OdDbText, "valign">);
    x.H(5, TextStyleOf(x, x.g.Subclass("AcDbText"), Field<OdDbText, "style">));
    return type;
}

std::uint16_t EncodeAttrib(Encoding& x, std::uint16_t type) {
    AttributeOf<OdDbAttribute>(x);
    return type;
}

std::uint16_t EncodeAttdef(Encoding& x, std::uint16_t type) {
    AttributeOf<OdDbAttributeDefinition>(x);
    return type;
}

}  // namespace dwgio
