// MTEXT entities in DWG bit order, written as their DXF groups.
#include <vector>

#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// From AC1032 on, an object embedded after the text's own fields repeats its placement and size
// and holds its columns.
struct EmbeddedColumns {
    bool present = false;
    std::int32_t attachment = 1;
    DwgPoint3 direction, location;
    double rectWidth = 0, rectHeight = 0, extentsWidth = 0, extentsHeight = 0;
    int type = 0;
    std::int32_t count = 0;
    double width = 0, gutter = 0;
    bool autoHeight = false, flowReversed = false;
    std::vector<double> heights;
};

EmbeddedColumns ReadEmbeddedColumns(Decoding& x) {
    DwgBitReader& r = x.d();
    EmbeddedColumns c;
    c.present = r.B();
    if (!c.present) return c;
    r.BS();  // the embedded object's own version
    r.B();   // default flag
    c.attachment = r.BL();
    c.direction = r.BD3();
    c.location = r.BD3();
    c.rectWidth = r.BD();
    c.rectHeight = r.BD();
    c.extentsWidth = r.BD();
    c.extentsHeight = r.BD();
    c.type = r.BS();
    if (c.type == 0) return c;
    c.count = r.BL();
    c.width = r.BD();
    c.gutter = r.BD();
    c.autoHeight = r.B();
    c.flowReversed = r.B();
    if (!c.autoHeight && c.type == 2) {
        CheckCount(x, static_cast<std::uint32_t>(c.count), 2, CountedIn::Data);
        for (std::int32_t i = 0; i < c.count; ++i) c.heights.push_back(r.BD());
    }
    return c;
}

// The DXF form of the embedded object, which the DXF files carry only for texts with columns.
void WriteEmbeddedColumns(DxfGroupWriter& w, const EmbeddedColumns& c) {
    w.ascii(101, "Embedded Object");
    w.integer(70, c.attachment);
    WritePoint(w, 10, c.direction);
    WritePoint(w, 11, c.location);
    w.real(40, c.rectWidth);
    w.real(41, c.rectHeight);
    w.real(42, c.extentsWidth);
    w.real(43, c.extentsHeight);
    w.integer(71, c.type);
    w.integer(72, c.count);
    w.real(44, c.width);
    w.real(45, c.gutter);
    w.integer(73, c.autoHeight ? 1 : 0);
    w.integer(74, c.flowReversed ? 1 : 0);
    for (double h : c.heights) w.real(46, h);
}

}  // namespace

bool DecodeMtext(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 p = r.BD3(), n = r.BD3(), dir = r.BD3();
    const double width = r.BD();
    if (x.atLeast(DwgVersion::R2007)) r.BD();  // rectangle height
    const double height = r.BD();
    const int attachment = r.BS();
    const int drawing = r.BS();
    r.BD();  // extents height
    r.BD();  // extents width
    const std::wstring text = x.T();
    int spacingStyle = 1;
    double spacingFactor = 1;
    if (x.atLeast(DwgVersion::R2000)) {
        spacingStyle = r.BS();
        spacingFactor = r.BD();
        r.B();
    }
    std::uint32_t background = 0;
    double fillScale = 1.5;
    DwgColor fillColor;
    std::uint32_t fillTransparency = 0;
    if (x.atLeast(DwgVersion::R2004)) {
        background = static_cast<std::uint32_t>(r.BL());
        if (background & (x.atLeast(DwgVersion::R2018) ? 0x10 : 0x01) || (background & 1)) {
            fillScale = r.BD();
            fillColor = x.CMC();
            fillTransparency = static_cast<std::uint32_t>(r.BL());
        }
    }
    EmbeddedColumns columns;
    if (x.atLeast(DwgVersion::R2018)) {
        columns = ReadEmbeddedColumns(x);
        if (r.remaining() != 0) Fail("a multi-line text does not end where its fields do");
    }
    const std::uint64_t style = x.H();
    if (columns.present) x.H();  // an application the embedded object names; null in the CAD program's files
    using M = OdDbMText;
    x.WriteEntityStart("MTEXT");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbMText");
    WritePoint(w, Field<M, "insert">.code, p);
    w.real(Field<M, "char_height">.code, height);
    w.real(Field<M, "width">.code, width);
    w.integer(Field<M, "attachment_point">.code, attachment);
    w.integer(Field<M, "flow_direction">.code, drawing);
    // Long texts go as 3-groups of 250 characters followed by the rest in group 1.
    std::size_t pos = 0;
    while (text.size() - pos > 250) {
        w.text(3, std::wstring_view(text).substr(pos, 250));
        pos += 250;
    }
    w.text(1, std::wstring_view(text).substr(pos));
    x.WriteName(Field<M, "style">.code, style);
    x.OptionalPoint(Field<M, "extrusion">, n);
    WritePoint(w, Field<M, "text_direction">.code, dir);
    w.integer(Field<M, "line_spacing_style">.code, spacingStyle);
    w.real(Field<M, "line_spacing_factor">.code, spacingFactor);
    if (background & 1) {
        w.integer(Field<M, "bg_fill">.code, static_cast<std::int32_t>(background));
        if (fillColor.index != 256) w.integer(Field<M, "bg_fill_color">.code, fillColor.index);
        if (fillColor.hasRgb && (fillColor.rgb >> 24) == 0xC2)
            w.integer(Field<M, "bg_fill_true_color">.code, static_cast<std::int32_t>(fillColor.rgb & 0xFFFFFF));
        w.real(Field<M, "box_fill_scale">.code, fillScale);
        w.integer(Field<M, "bg_fill_transparency">.code, static_cast<std::int32_t>(fillTransparency));
    }
    // Last, so that its repeated placement and size cannot stand in for the text's own.
    if (columns.type != 0) WriteEmbeddedColumns(w, columns);
    return true;
}

}  // namespace dwgio
