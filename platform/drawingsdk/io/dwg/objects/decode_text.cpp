// TEXT, ATTRIB and ATTDEF entities, which share the single-line text fields, in DWG bit order,
// written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

struct TextFields {
    double elevation = 0;
    DwgPoint2 insertion, alignment;
    DwgPoint3 normal{0, 0, 1};
    double thickness = 0, oblique = 0, rotation = 0, height = 0, widthFactor = 1;
    std::wstring text;
    int generation = 0, horizontal = 0, vertical = 0;
    std::uint64_t style = 0;
};

TextFields ReadText(Decoding& x) {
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
    if (!(flags & 0x01)) t.elevation = r.RD();
    t.insertion = r.RD2();
    if (!(flags & 0x02)) {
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

void WriteText(Decoding& x, const TextFields& t, const char* subclass) {
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbText");
    x.Thickness(t.thickness);
    w.point(10, t.insertion.x, t.insertion.y, t.elevation);
    w.real(40, t.height);
    w.text(1, t.text);
    if (t.rotation != 0) w.real(50, Decoding::Degrees(t.rotation));
    if (t.widthFactor != 1) w.real(41, t.widthFactor);
    if (t.oblique != 0) w.real(51, Decoding::Degrees(t.oblique));
    x.WriteName(7, t.style);
    if (t.generation != 0) w.integer(71, t.generation);
    if (t.horizontal != 0) w.integer(72, t.horizontal);
    if (t.horizontal != 0 || t.vertical != 0) w.point(11, t.alignment.x, t.alignment.y, t.elevation);
    x.Extrusion(t.normal);
    if (subclass) w.ascii(100, subclass);
}

void Attribute(Decoding& x, bool definition) {
    DwgBitReader& r = x.d();
    TextFields t = ReadText(x);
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
    if (definition) {
        if (x.atLeast(DwgVersion::R2010)) r.RC();
        prompt = x.T();
    }
    t.style = x.H();
    x.WriteEntityStart(definition ? "ATTDEF" : "ATTRIB");
    WriteText(x, t, nullptr);
    DxfGroupWriter& w = x.w;
    if (definition) {
        w.ascii(100, "AcDbAttributeDefinition");
        w.text(3, prompt);
    } else {
        w.ascii(100, "AcDbAttribute");
    }
    w.text(2, tag);
    w.integer(70, flags);
    if (t.vertical != 0) w.integer(74, t.vertical);
    if (lockPosition) w.integer(280, 1);
}

}  // namespace

bool DecodeText(Decoding& x) {
    TextFields t = ReadText(x);
    t.style = x.H();
    x.WriteEntityStart("TEXT");
    WriteText(x, t, "AcDbText");
    if (t.vertical != 0) x.w.integer(73, t.vertical);
    return true;
}

bool DecodeAttrib(Decoding& x) {
    Attribute(x, false);
    return true;
}

bool DecodeAttdef(Decoding& x) {
    Attribute(x, true);
    return true;
}

}  // namespace dwgio
