// Detail and section view styles in DWG bit order, written as the DXF groups of the file's
// version (AC1015 files have no colour groups in DXF; only AC1032 names the style for display).
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/view_style_fields.h"
#include "platform/drawingsdk/io/dwg/objects/visual_style_fields.h"
#include "platform/drawingsdk/rx/utf8.h"

namespace dwgio {
namespace {

// One field's value between reading and writing. The field's width decides which member is filled;
// the others keep their defaults, so Write must look at the same width Read did.
struct StoredValue {
    std::int64_t integer = 0;
    double real = 0;
    std::wstring text;
    std::uint32_t color = 0;
};

// Markers and handles come back blank and take nothing from the data: a marker's value stands in
// the field table, and ViewStyle reads the handles together after the data.
StoredValue Read(Decoding& x, ViewStyleWidth width) {
    DwgBitReader& r = x.d();
    StoredValue v;
    switch (width) {
        case ViewStyleWidth::BS: v.integer = r.BS(); break;
        case ViewStyleWidth::BL: v.integer = r.BL(); break;
        case ViewStyleWidth::RC: v.integer = r.RC(); break;
        case ViewStyleWidth::B: v.integer = r.B() ? 1 : 0; break;
        case ViewStyleWidth::BD: v.real = r.BD(); break;
        case ViewStyleWidth::T: v.text = x.T(); break;
        case ViewStyleWidth::CMC: {
            const DwgColor c = x.CMC();
            // Files before R2004 give an index, which is turned into a colour word so that both
            // forms are kept alike.
            v.color = x.atLeast(DwgVersion::R2004) ? c.rgb : ColorWordOfIndex(c.index);
            break;
        }
        case ViewStyleWidth::Marker:
        case ViewStyleWidth::H: break;
    }
    return v;
}

void Write(Decoding& x, const ViewStyleField& f, const StoredValue& v) {
    DxfGroupWriter& w = x.w;
    switch (f.width) {
        case ViewStyleWidth::BD: w.real(f.code, v.real); break;
        case ViewStyleWidth::T: w.text(f.code, v.text); break;
        case ViewStyleWidth::CMC:
            if (!x.atLeast(DwgVersion::R2004)) break;
            w.integer(f.code, IndexOfColorWord(v.color));
            // The index group comes first, and a word whose top byte is 0xC2 adds its low 24 bits
            // as true colour: 0xC2FF8000 writes 0xFF8000, which is 16744448.
            if ((v.color >> 24) == 0xC2) w.integer(420, static_cast<std::int32_t>(v.color & 0xFFFFFF));
            break;
        default: w.integer(f.code, v.integer); break;
    }
}

// Reads the whole object in stored order, then walks kind.fields in DXF order and picks each value
// out of what was read.
void ViewStyle(Decoding& x, const ViewStyleKind& kind) {
    DwgBitReader& r = x.d();
    const int documentVersion = r.BS();
    const std::wstring description = x.T();
    const bool modified = r.B();
    std::wstring displayName;
    std::int32_t displayFlags = 0;
    if (x.atLeast(DwgVersion::R2018)) {
        displayName = x.T();
        displayFlags = r.BL();
    }
    std::size_t references = 0;
    // The entries point into kind.fields, and values[i] belongs to stored[i]. The write loop
    // relies on both when it finds a field's value by the field's address. The call also gives the
    // number of handles to read.
    const auto stored = StoredViewStyleFields(kind, &references);
    std::vector<StoredValue> values(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) values[i] = Read(x, stored[i]->width);
    std::vector<double> angles;
    if (&kind == &kSectionViewStyle) {
        const std::int32_t count = r.BL();
        // A BD takes at least two bits, so 40 remaining bits can hold no more than 20 angles. A
        // larger or negative count is refused before the loop starts to fill the vector.
        if (count < 0 || static_cast<std::uint64_t>(count) > r.remaining() / 2)
            Fail("a section view style's hatch angles are damaged");
        for (std::int32_t i = 0; i < count; ++i) angles.push_back(r.BD());
    }
    std::vector<std::uint64_t> handles(references);
    for (auto& h : handles) h = x.H();

    x.WriteObjectStart(odWideToUtf8(kind.dxfName).c_str(), x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbModelDocViewStyle");
    w.integer(70, documentVersion);
    w.text(3, description);
    w.integer(290, modified ? 1 : 0);
    if (x.atLeast(DwgVersion::R2018)) {
        w.text(300, displayName);
        w.integer(90, displayFlags);
    }
    w.ascii(100, kind.subclass);
    // The meaning of f.stored depends on the width: for a marker it is the number to write, for a
    // handle it is the index into handles. Other fields are looked up by their address in stored.
    for (const ViewStyleField& f : kind.fields) {
        if (f.width == ViewStyleWidth::Marker)
            w.integer(f.code, f.stored);
        else if (f.width == ViewStyleWidth::H)
            w.handle(f.code, handles[static_cast<std::size_t>(f.stored)]);
        else
            Write(x, f, values[static_cast<std::size_t>(std::find(stored.begin(), stored.end(), &f) - stored.begin())]);
    }
    // Only section styles carry this list. Its count is written even when it is 0, and the angles
    // go out as they were read, without conversion.
    if (&kind == &kSectionViewStyle) {
        w.integer(90, static_cast<std::int32_t>(angles.size()));
        for (double a : angles) w.real(40, a);
    }
}

}  // namespace

// The kind is found through the DXF name of the object's class. False before R2000 or when no kind
// has that name, and in both cases nothing has been read or written.
bool DecodeViewStyle(Decoding& x) {
    if (!x.atLeast(DwgVersion::R2000)) return false;
    const DwgClass* c = x.ctx.classes->Find(x.out.type);
    for (const ViewStyleKind* kind : kViewStyleKinds) {
        if (c->dxfName != kind->dxfName) continue;
        ViewStyle(x, *kind);
        return true;
    }
    return false;
}

}  // namespace dwgio
