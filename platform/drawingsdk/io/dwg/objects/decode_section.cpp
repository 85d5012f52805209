// Section planes, the drawing's section manager and a section's settings in DWG bit order,
// written as their DXF groups.
#include "platform/drawingsdk/db/db_section.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/section_layout.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

constexpr std::size_t kPointBits = 3 * 2;  // three default doubles at the least

// An index, or a true colour after it from AC1018 on.
void WriteSectionColor(Decoding& x, int indexCode, const DwgColor& c) {
    x.w.integer(indexCode, ColorIndexOf(c));
    if (c.hasRgb && (c.rgb >> 24) == 0xC2) x.w.integer(kSectionTrueColorCode, c.rgb & 0xFFFFFF);
}

std::vector<DwgPoint3> ReadPoints(Decoding& x) {
    DwgBitReader& r = x.d();
    const auto count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, kPointBits, CountedIn::Data);
    std::vector<DwgPoint3> points(count);
    for (DwgPoint3& p : points) p = r.BD3();
    return points;
}

void WritePoints(Decoding& x, int countCode, int pointCode, const std::vector<DwgPoint3>& points) {
    x.w.integer(countCode, static_cast<std::int64_t>(points.size()));
    for (const DwgPoint3& p : points) WritePoint(x.w, pointCode, p);
}

// How one kind of section (live, 2D, 3D) draws one kind of its geometry.
void DecodeGeometrySettings(Decoding& x) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    w.ascii(2, kGeometrySettingsStart);
    w.integer(90, r.BL());  // the section kind
    w.integer(91, r.BL());  // the geometry
    w.integer(92, r.BL());  // which properties apply
    WriteSectionColor(x, 62, x.CMC());
    w.text(8, x.T());
    w.text(6, x.T());
    w.real(40, r.BD());
    w.text(1, x.T());
    w.integer(370, r.BL());
    w.integer(70, r.BS());  // face transparency
    w.integer(71, r.BS());  // edge transparency
    w.integer(72, r.BS());  // hatch pattern type
    w.text(2, x.T());
    w.real(41, r.BD());  // hatch angle, spacing and scale
    w.real(42, r.BD());
    w.real(43, r.BD());
    w.ascii(3, kGeometrySettingsEnd);
}

// What one kind of section makes (its sources, destination block or file) and its geometry settings.
void DecodeTypeSettings(Decoding& x) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    w.ascii(1, kTypeSettingsStart);
    w.integer(90, r.BL());  // the section kind
    w.integer(91, r.BL());  // generation options
    const auto sources = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, sources, 8, CountedIn::DataAndHandles);
    w.integer(92, sources);
    for (std::uint32_t i = 0; i < sources; ++i) w.handle(330, x.H());
    w.handle(331, x.H());  // the destination block
    w.text(1, x.T());      // the destination file
    const auto geometries = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, geometries, kMinGeometrySettingsBits, CountedIn::Data);
    w.integer(93, geometries);
    for (std::uint32_t i = 0; i < geometries; ++i) DecodeGeometrySettings(x);
    w.ascii(3, kTypeSettingsEnd);
}

}  // namespace

bool DecodeSection(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t state = r.BL(), flags = r.BL();
    const std::wstring name = x.T();
    const DwgPoint3 vertical = r.BD3();
    const double top = r.BD(), bottom = r.BD();
    const std::int16_t transparency = r.BS();
    // The indicator keeps its colour in the true-colour form of AC1018 in every version.
    const DwgColor color = x.TrueColorCMC();
    const std::vector<DwgPoint3> vertices = ReadPoints(x), backLine = ReadPoints(x);
    if (r.remaining() != 0) Fail("a section plane does not end where its fields do");
    const std::uint64_t settings = x.H();

    using S = OdDbSection;
    x.WriteEntityStart("SECTIONOBJECT");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbSection");
    w.integer(Field<S, "state">.code, state);
    w.integer(Field<S, "flags">.code, flags);
    w.text(Field<S, "name">.code, name);
    WritePoint(w, Field<S, "vertical_direction">.code, vertical);
    w.real(Field<S, "top_height">.code, top);
    w.real(Field<S, "bottom_height">.code, bottom);
    w.integer(Field<S, "indicator_transparency">.code, transparency);
    WriteSectionColor(x, Field<S, "indicator_color">.code, color);
    WritePoints(x, S::kVertexCount, S::kVertex, vertices);
    WritePoints(x, S::kBackLineCount, S::kBackLineVertex, backLine);
    w.handle(S::kSettings, settings);
    return true;
}

bool DecodeSectionManager(Decoding& x) {
    DwgBitReader& r = x.d();
    const bool live = r.B();
    const auto count = static_cast<std::uint16_t>(r.BS());
    if (r.remaining() != 0) Fail("a section manager does not end where its fields do");
    CheckCount(x, count, 8, CountedIn::DataAndHandles);
    x.WriteObjectStart("SECTION_MANAGER", x.out.owner());
    x.w.ascii(100, "AcDbSectionManager");
    x.w.integer(70, live ? 1 : 0);
    x.w.integer(90, count);
    for (std::uint16_t i = 0; i < count; ++i) x.w.handle(330, x.H());
    return true;
}

bool DecodeSectionSettings(Decoding& x) {
    DwgBitReader& r = x.d();
    x.WriteObjectStart("SECTION_SETTINGS", x.out.owner());
    x.w.ascii(100, "AcDbSectionSettings");
    x.w.integer(90, r.BL());  // the current section kind
    const auto types = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, types, kMinTypeSettingsBits, CountedIn::Data);
    x.w.integer(91, types);
    for (std::uint32_t i = 0; i < types; ++i) DecodeTypeSettings(x);
    if (r.remaining() != 0) Fail("section settings do not end where their fields do");
    return true;
}

}  // namespace dwgio
