// TEXT, ATTRIB and ATTDEF entities, which share the single-line text fields, in DWG bit order,
// written as their DXF groups.
#include <type_traits>

#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/db/dxf_caret_notation.h"
#include "platform/drawingsdk/io/dwg/objects/common_entity_fields.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Reads the run of fields that opens TEXT, ATTRIB and ATTDEF alike. Each read moves the bit
// position on, so the order of the statements is the file layout and cannot be changed. The style
// is left unset: its handle comes later, and callers fetch it with x.H() once their own data
// fields are read.
TextFields ReadTextFields(Decoding& x) {
    DwgBitReader& r = x.d();
    TextFields t;
    // R13 and R14 store every field; later files leave out those with a flag bit set.
    const std::uint8_t flags = x.atLeast(DwgVersion::R2000) ? r.RC() : 0;
    if (!x.atLeast(DwgVersion::R2000)) {
        t.elevation = r.BD();
        t.insertion = r.RD2();
        t.alignment = r.RD2();
        t.normal = r.BE();
        t.thickness = r.BT();
        t.oblique = r.BD();
        t.rotation = r.BD();
        t.height = r.BD();
        t.widthFactor = r.BD();
        t.text = x.T();
        t.generation = r.BS();
        t.horizontal = r.BS();
        t.vertical = r.BS();
        return t;
    }
    // A set bit means the field is absent and keeps the value TextFields starts with. With flags
    // 0xFF only the insertion point, normal, thickness, height and text are read.
    if (!(flags & 0x01)) t.elevation = r.RD();
    t.insertion = r.RD2();
    if (!(flags & 0x02)) {
        // The insertion coordinate is the default that DD falls back on, so the insertion point
        // has to be read first.
        t.alignment.x = r.DD(t.insertion.x);
        t.alignment.y = r.DD(t.insertion.y);
    }
    t.normal = r.BE();
    t.thickness = r.BT();
    if (!(flags & 0x04)) t.oblique = r.RD();
    if (!(flags & 0x08)) t.rotation = r.RD();
    t.height = r.RD();
    if (!(flags & 0x10)) t.widthFactor = r.RD();
    t.text = x.T();
    if (!(flags & 0x20)) t.generation = r.BS();
    if (!(flags & 0x40)) t.horizontal = r.BS();
    if (!(flags & 0x80)) t.vertical = r.BS();
    return t;
}

namespace {

// Writes the groups common to the three entities. The vertical mode is left to the callers, since
// it belongs after the second subclass marker. Attributes pass null for subclass because they
// write their own marker.
void WriteText(Decoding& x, const TextFields& t, const char* subclass) {
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbText");
    using T = OdDbText;
    x.OptionalReal(Field<T, "thickness">, t.thickness);
    w.point(Field<T, "insert">.code, t.insertion.x, t.insertion.y, t.elevation);
    w.real(Field<T, "height">.code, t.height);
    w.text(Field<T, "text">.code, odDbCaretEncoded(t.text));
    x.OptionalAngle(Field<T, "rotation">, t.rotation);
    x.OptionalReal(Field<T, "width">, t.widthFactor);
    x.OptionalAngle(Field<T, "oblique">, t.oblique);
    x.WriteName(Field<T, "style">.code, t.style);
    x.OptionalInt(Field<T, "text_generation_flag">, t.generation);
    x.OptionalInt(Field<T, "halign">, t.horizontal);
    // Either mode being non-zero is enough: horizontal 0 with vertical 2 still writes the point.
    // Both points share the one stored elevation as their z.
    if (t.horizontal != 0 || t.vertical != 0)
        w.point(Field<T, "align_point">.code, t.alignment.x, t.alignment.y, t.elevation);
    x.OptionalPoint(Field<T, "extrusion">, t.normal);
    if (subclass) w.ascii(100, subclass);
}

// Reads everything before writing anything, so a kind refused by Fail leaves no half-written
// entity among the groups.
template <class Attribute>
void AttributeOf(Decoding& x) {
    constexpr bool definition = std::is_same_v<Attribute, OdDbAttributeDefinition>;
    DwgBitReader& r = x.d();
    TextFields t = ReadTextFields(x);
    // Read and dropped only to move past it; without this the tag would start at the wrong bit.
    if (x.atLeast(DwgVersion::R2010)) r.RC();  // version
    if (x.atLeast(DwgVersion::R2018)) {
        const std::uint8_t kind = r.RC();
        if (kind > 1) Fail("multi-line attributes are not decoded");
    }
    const std::wstring tag = x.T();
    r.BS();  // field length
    const std::uint8_t flags = r.RC();
    bool lockPosition = false;
    if (x.atLeast(DwgVersion::R2007)) lockPosition = r.B();
    std::wstring prompt;
    if constexpr (definition) {
        // ATTDEF carries another byte here, ahead of its prompt.
        if (x.atLeast(DwgVersion::R2010)) r.RC();
        prompt = x.T();
    }
    t.style = x.H();
    x.WriteEntityStart(definition ? "ATTDEF" : "ATTRIB");
    WriteText(x, t, nullptr);
    DxfGroupWriter& w = x.w;
    if constexpr (definition) {
        w.ascii(100, "AcDbAttributeDefinition");
        w.text(Field<Attribute, "prompt">.code, prompt);
    } else {
        w.ascii(100, "AcDbAttribute");
    }
    w.text(Field<Attribute, "tag">.code, tag);
    w.integer(Field<Attribute, "flags">.code, flags);
    // Uses the attribute class's own field description, where DecodeText uses that of OdDbText.
    x.OptionalInt(Field<Attribute, "valign">, t.vertical);
    if (lockPosition) w.integer(280, 1);
}

}  // namespace

bool DecodeText(Decoding& x) {
    TextFields t = ReadTextFields(x);
    t.style = x.H();
    x.WriteEntityStart("TEXT");
    WriteText(x, t, "AcDbText");
    x.OptionalInt(Field<OdDbText, "valign">, t.vertical);
    return true;
}

bool DecodeAttrib(Decoding& x) {
    AttributeOf<OdDbAttribute>(x);
    return true;
}

bool DecodeAttdef(Decoding& x) {
    AttributeOf<OdDbAttributeDefinition>(x);
    return true;
}

}  // namespace dwgio
