// Section planes, the drawing's section manager and a section's settings in DWG bit order,
// taken from their DXF groups.
#include "platform/drawingsdk/db/db_section.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/group_cursor.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/section_layout.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// An index, or the true colour that follows it; from AC1018 on the word alone says the colour.
DwgColor SectionColor(const Encoding& x, std::int64_t index, const CapturedGroup* trueColor) {
    DwgColor c = ColorOfWord(trueColor ? ColorWord(0, true, static_cast<std::uint32_t>(trueColor->integer))
                                       : ColorWord(static_cast<std::int16_t>(index), false, 0));
    if (x.atLeast(DwgVersion::R2004)) c.index = 0;
    return c;
}

// The indicator keeps its colour in the true-colour form of AC1018 in every version.
void WriteIndicatorColor(Encoding& x, const DwgColor& c) {
    if (x.atLeast(DwgVersion::R2004)) return x.CMC(c);
    x.d().BS(c.index);
    x.d().BL(static_cast<std::int32_t>(c.rgb));
    x.d().RC(0);
}

std::uint64_t HandleOf(const CapturedGroup* g) { return GroupView(g, g + 1).Handle(g->code); }

// Each group `code` with the groups 10 and 20 above it that follow, as one point.
void WritePoints(Encoding& x, const GroupView& v, int code) {
    const auto firsts = v.All(code);
    x.d().BL(static_cast<std::int32_t>(firsts.size()));
    for (const CapturedGroup* g : firsts) {
        DwgPoint3 p{g->real, 0, 0};
        const CapturedGroup* y = g + 1;
        if (y != v.end() && y->code == code + 10) {
            p.y = y->real;
            if (const CapturedGroup* z = y + 1; z != v.end() && z->code == code + 20) p.z = z->real;
        }
        x.d().BD3(p);
    }
}

// How many records bracketed by `code` and `start` come before the group `endCode` with `end`.
std::uint32_t RecordsAhead(GroupCursor c, int code, const char* start, int endCode, const char* end) {
    std::uint32_t count = 0;
    for (; !c.AtEnd() && !c.Next(endCode, end); c.Take(c.Position()->code))
        if (c.Next(code, start)) ++count;
    return count;
}

void EncodeGeometrySettings(Encoding& x, GroupCursor& c) {
    DwgBitWriter& w = x.d();
    w.BL(c.Int(90));
    w.BL(c.Int(91));
    w.BL(c.Int(92));
    const std::int64_t index = c.Int(62, 256);
    x.CMC(SectionColor(x, index, c.Take(kSectionTrueColorCode)));
    x.T(c.Text(8));
    x.T(c.Text(6));
    w.BD(c.Real(40, 1));
    x.T(c.Text(1));
    w.BL(c.Int(370, -1));
    w.BS(static_cast<std::int16_t>(c.Int(70)));
    w.BS(static_cast<std::int16_t>(c.Int(71)));
    w.BS(static_cast<std::int16_t>(c.Int(72)));
    x.T(c.Text(2));
    w.BD(c.Real(41));
    w.BD(c.Real(42, 1));
    w.BD(c.Real(43, 1));
    c.SkipPast(3, kGeometrySettingsEnd);
}

void EncodeTypeSettings(Encoding& x, GroupCursor& c) {
    DwgBitWriter& w = x.d();
    w.BL(c.Int(90));
    w.BL(c.Int(91));
    c.Take(92);  // the count of the sources that follow
    std::vector<std::uint64_t> sources;
    while (c.Next(330)) sources.push_back(c.Handle(330));
    w.BL(static_cast<std::int32_t>(sources.size()));
    for (std::uint64_t h : sources) x.H(5, h);
    x.H(4, c.Handle(331));
    x.T(c.Text(1));
    c.Take(93);  // the count of the geometry settings that follow
    const std::uint32_t geometries = RecordsAhead(c, 2, kGeometrySettingsStart, 3, kTypeSettingsEnd);
    w.BL(static_cast<std::int32_t>(geometries));
    for (std::uint32_t i = 0; i < geometries; ++i) {
        c.SkipPast(2, kGeometrySettingsStart);
        EncodeGeometrySettings(x, c);
    }
    c.SkipPast(3, kTypeSettingsEnd);
}

}  // namespace

std::uint16_t EncodeSection(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbSection");
    // A section kept as data has none of its own groups; a file before AC1015 has no such class.
    if (type == 0 || v.empty() || !x.atLeast(DwgVersion::R2000)) return 0;
    using S = OdDbSection;
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(Field<S, "state">)));
    w.BL(static_cast<std::int32_t>(v.Int(Field<S, "flags">)));
    x.T(v.Text(Field<S, "name">));
    w.BD3(v.Point(Field<S, "vertical_direction">));
    w.BD(v.Real(Field<S, "top_height">));
    w.BD(v.Real(Field<S, "bottom_height">));
    w.BS(static_cast<std::int16_t>(v.Int(Field<S, "indicator_transparency">)));
    WriteIndicatorColor(
        x, SectionColor(x, v.Int(Field<S, "indicator_color">), v.Find(Field<S, "indicator_true_color">.code)));
    WritePoints(x, v, S::kVertex);
    WritePoints(x, v, S::kBackLineVertex);
    x.H(3, v.Handle(S::kSettings));
    return type;
}

std::uint16_t EncodeSectionManager(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbSectionManager");
    if (type == 0 || v.empty() || !x.atLeast(DwgVersion::R2000)) return 0;
    x.ObjectHeader();
    const auto sections = v.All(330);
    x.d().B(v.Int(70) != 0);
    x.d().BS(static_cast<std::int16_t>(sections.size()));
    for (const CapturedGroup* g : sections) x.H(5, HandleOf(g));
    return type;
}

std::uint16_t EncodeSectionSettings(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbSectionSettings");
    if (type == 0 || v.empty() || !x.atLeast(DwgVersion::R2000)) return 0;
    x.ObjectHeader();
    GroupCursor c(v);
    x.d().BL(c.Int(90));
    c.Take(91);  // the count of the type settings that follow
    const std::uint32_t types = RecordsAhead(c, 1, kTypeSettingsStart, 0, nullptr);
    x.d().BL(static_cast<std::int32_t>(types));
    for (std::uint32_t i = 0; i < types; ++i) {
        c.SkipPast(1, kTypeSettingsStart);
        EncodeTypeSettings(x, c);
    }
    return type;
}

}  // namespace dwgio
