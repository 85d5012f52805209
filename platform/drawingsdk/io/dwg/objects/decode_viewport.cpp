// VIEWPORT entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_viewport.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Filled by one of the two readers and written by WriteViewport. The defaults matter for R13 and
// R14, whose reader sets only part of the fields: the render mode, the UCS and the status then go
// out as they stand here. Angles are kept in radians until they are written.
struct ViewportFields {
    DwgPoint3 center;
    double width = 0, height = 0;
    DwgPoint3 target, direction{0, 0, 1};
    double twist = 0, viewHeight = 0, lens = 50, front = 0, back = 0, snapAngle = 0;
    DwgPoint2 viewCenter, snapBase, snapSpacing{0.5, 0.5}, gridSpacing{0.5, 0.5};
    int circleZoom = 100, gridMajor = 0;
    std::int32_t status = 0;
    std::wstring styleSheet;
    int renderMode = 0;
    bool ucsAtOrigin = true, ucsPerViewport = true;
    DwgPoint3 ucsOrigin, ucsX{1, 0, 0}, ucsY{0, 1, 0};
    double ucsElevation = 0;
    int orthoType = 0, shadePlot = 0;
    bool defaultLights = true;
    int lightingType = 1;
    double brightness = 0, contrast = 0;
    DwgColor ambient;
    std::vector<std::uint64_t> frozenLayers;
    std::uint64_t clip = 0, namedUcs = 0, baseUcs = 0, background = 0, visualStyle = 0, shadePlotId = 0, sun = 0;
};

// The statements follow the stored order, and each version test skips a field the older file does
// not have. Moving or dropping one read would shift all that come after it.
ViewportFields ReadViewport(Decoding& x) {
    DwgBitReader& r = x.d();
    ViewportFields f;
    f.center = r.BD3();
    f.width = r.BD();
    f.height = r.BD();
    f.target = r.BD3();
    f.direction = r.BD3();
    f.twist = r.BD();
    f.viewHeight = r.BD();
    f.lens = r.BD();
    f.front = r.BD();
    f.back = r.BD();
    f.snapAngle = r.BD();
    f.viewCenter = r.RD2();
    f.snapBase = r.RD2();
    f.snapSpacing = r.RD2();
    f.gridSpacing = r.RD2();
    f.circleZoom = r.BS();
    if (x.atLeast(DwgVersion::R2007)) f.gridMajor = r.BS();
    // The number of frozen layers stands among the data, while their handles are read after the
    // data fields, so it is kept until then. It is checked here, before it sizes the vector.
    const std::uint32_t frozen = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, frozen, 1, CountedIn::Data);
    f.status = r.BL();
    f.styleSheet = x.T();
    f.renderMode = r.RC();
    f.ucsAtOrigin = r.B();
    f.ucsPerViewport = r.B();
    f.ucsOrigin = r.BD3();
    f.ucsX = r.BD3();
    f.ucsY = r.BD3();
    f.ucsElevation = r.BD();
    f.orthoType = r.BS();
    if (x.atLeast(DwgVersion::R2004)) f.shadePlot = r.BS();
    if (x.atLeast(DwgVersion::R2007)) {
        f.defaultLights = r.B();
        f.lightingType = r.RC();
        f.brightness = r.BD();
        f.contrast = r.BD();
        f.ambient = x.CMC();
    }
    f.frozenLayers.resize(frozen);
    for (auto& h : f.frozenLayers) h = x.H();
    f.clip = x.H();
    // Read only to be passed over; without it the UCS handles below would each be taken from the
    // wrong place.
    if (!x.atLeast(DwgVersion::R2004)) x.H();  // the viewport's entry in the VX table
    f.namedUcs = x.H();
    f.baseUcs = x.H();
    if (x.atLeast(DwgVersion::R2007)) {
        f.background = x.H();
        f.visualStyle = x.H();
        f.shadePlotId = x.H();
        f.sun = x.H();
    }
    return f;
}

// R13 and R14 store only the viewport's place and size; its view is the "MVIEW" data of its
// "ACAD" extended data, in the order the DXF of those releases lists it. False without it.
bool ReadOldViewport(Decoding& x, ViewportFields& f) {
    DwgBitReader& r = x.d();
    f.center = r.BD3();
    f.width = r.BD();
    f.height = r.BD();
    x.H();  // the viewport's entry in the VX table
    for (const Eed& item : x.eed) {
        // An application that cannot be resolved to a name is skipped like one with another name.
        const std::wstring* app = x.ctx.NameOf(item.app);
        if (!app || *app != L"ACAD") continue;
        // Each item gets a reader of its own over its bytes, so the position in the entity's data
        // stays where it is.
        DwgBitReader d(reinterpret_cast<const std::uint8_t*>(item.data.data()), item.data.size(), x.version());
        std::vector<double> reals;
        std::vector<DwgPoint3> points;
        std::vector<int> integers;
        std::vector<std::uint64_t> layers;
        std::string first;
        // Every value starts with a one-byte code, which is the DXF extended data code less 1000:
        // 40 stands for 1040, a real. The values are sorted into lists by type, as their order
        // within a type is what identifies them below.
        while (d.remaining() >= 8) {
            const std::uint8_t code = d.RC();
            if (code == 0) {
                const std::uint8_t length = d.RC();
                d.RS();
                const std::string text = d.rawBytes(length);
                // Only the first string that is not empty is kept; it has to be the name of the
                // data.
                if (first.empty()) first = text;
            } else if (code == 2) {
                d.RC();
            } else if (code == 3) {
                const std::string raw = d.rawBytes(8);
                std::uint64_t h = 0;
                // The handle's eight bytes are stored lowest first, so the loop starts from the
                // last one: 2A 01 followed by six zeros gives 0x12A.
                for (int i = 7; i >= 0; --i) h = h << 8 | static_cast<std::uint8_t>(raw[i]);
                layers.push_back(h);
            } else if (code == 10) {
                points.push_back(d.RD3());
            } else if (code == 40) {
                reals.push_back(d.RD());
            } else if (code == 70) {
                integers.push_back(d.RS());
            } else {
                // The size of a value with another code is not known, so reading cannot go on past
                // it. What was gathered so far is still tested below.
                break;
            }
        }
        // These minimums cover each fixed index used below. An item that falls short is passed
        // over, and a later one from the same application may still serve.
        if (first != "MVIEW" || points.size() < 2 || reals.size() < 13 || integers.size() < 3) continue;
        f.target = points[0];
        f.direction = points[1];
        f.twist = reals[0];
        f.viewHeight = reals[1];
        f.viewCenter = {reals[2], reals[3]};
        f.lens = reals[4];
        f.front = reals[5];
        f.back = reals[6];
        f.snapAngle = reals[7];
        f.snapBase = {reals[8], reals[9]};
        f.snapSpacing = {reals[10], reals[11]};
        // With exactly 13 reals the second spacing is absent, and the grid spacing keeps its
        // default of 0.5 by 0.5.
        if (reals.size() >= 14) f.gridSpacing = {reals[12], reals[13]};
        f.circleZoom = integers[2];  // after the data's version and the view mode
        f.frozenLayers = std::move(layers);
        return true;
    }
    // The centre and size are already set in f at this point, but Viewport drops f when it gets
    // false.
    return false;
}

// Writes the same groups for both readers. Fields that came with R2004 or R2007 are left out for
// older files instead of being written with their defaults, and a null handle writes no group.
void WriteViewport(Decoding& x, const ViewportFields& f) {
    x.WriteEntityStart("VIEWPORT");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbViewport");
    using V = OdDbViewport;
    WritePoint(w, Field<V, "center">.code, f.center);
    w.real(Field<V, "width">.code, f.width);
    w.real(Field<V, "height">.code, f.height);
    // The stacking status and the number are not stored; the first viewport of a layout is its
    // sheet view (number 1), which the assembler sets once the layout's order is known. The
    // status of a viewport that is on is its number.
    w.integer(Field<V, "status">.code, (f.status & 0x20000) ? 0 : 1);
    // Taken between the status and the number, so the position, counted from x.start, lies two
    // places into the number's group. A group written between this line and the next would make it
    // point at the wrong value.
    x.out.more().viewportNumberAt = static_cast<std::uint32_t>(w.buffer().size() - x.start + 2);
    w.integer(Field<V, "id">.code, 2);
    w.point2(Field<V, "view_center_point">.code, f.viewCenter.x, f.viewCenter.y);
    w.point2(Field<V, "snap_base_point">.code, f.snapBase.x, f.snapBase.y);
    w.point2(Field<V, "snap_spacing">.code, f.snapSpacing.x, f.snapSpacing.y);
    w.point2(Field<V, "grid_spacing">.code, f.gridSpacing.x, f.gridSpacing.y);
    WritePoint(w, Field<V, "view_direction_vector">.code, f.direction);
    WritePoint(w, Field<V, "view_target_point">.code, f.target);
    w.real(Field<V, "perspective_lens_length">.code, f.lens);
    w.real(Field<V, "front_clip_plane_z_value">.code, f.front);
    w.real(Field<V, "back_clip_plane_z_value">.code, f.back);
    w.real(Field<V, "view_height">.code, f.viewHeight);
    // Both angles are stored in radians and written in degrees: a quarter turn of about 1.5708
    // becomes 90.
    w.real(Field<V, "snap_angle">.code, Decoding::Degrees(f.snapAngle));
    w.real(Field<V, "view_twist_angle">.code, Decoding::Degrees(f.twist));
    w.integer(Field<V, "circle_zoom">.code, f.circleZoom);
    for (std::uint64_t h : f.frozenLayers) w.handle(331, h);
    // The whole status word goes out unchanged here. Its bit 0x20000 was also used above, where a
    // set bit gave status 0, meaning off.
    w.integer(Field<V, "flags">.code, f.status);
    if (f.clip != 0) w.handle(340, f.clip);
    w.text(1, f.styleSheet);
    w.integer(281, f.renderMode);
    // These two flags are written in the opposite order to the one they are read in.
    w.integer(71, f.ucsPerViewport ? 1 : 0);
    w.integer(74, f.ucsAtOrigin ? 1 : 0);
    WritePoint(w, 110, f.ucsOrigin);
    WritePoint(w, 111, f.ucsX);
    WritePoint(w, 112, f.ucsY);
    if (f.namedUcs != 0) w.handle(345, f.namedUcs);
    if (f.baseUcs != 0) w.handle(346, f.baseUcs);
    w.integer(79, f.orthoType);
    w.real(146, f.ucsElevation);
    if (x.atLeast(DwgVersion::R2004)) w.integer(170, f.shadePlot);
    if (x.atLeast(DwgVersion::R2007)) {
        w.integer(61, f.gridMajor);
        if (f.background != 0) w.handle(332, f.background);
        if (f.shadePlotId != 0) w.handle(333, f.shadePlotId);
        if (f.visualStyle != 0) w.handle(348, f.visualStyle);
        w.integer(292, f.defaultLights ? 1 : 0);
        w.integer(282, f.lightingType);
        w.real(141, f.brightness);
        w.real(142, f.contrast);
        const int ambientIndex = ColorIndexOf(f.ambient);
        // Indexes 256 (by layer) and 0 (by block) name no colour of their own and are not written.
        // True colour is tested separately, so group 421 can appear with or without group 63.
        if (ambientIndex != 256 && ambientIndex != 0) w.integer(63, ambientIndex);
        if (f.ambient.hasRgb && (f.ambient.rgb >> 24) == 0xC2) w.integer(421, f.ambient.rgb & 0xFFFFFF);
        if (f.sun != 0) w.handle(361, f.sun);
    }
}

// The reader is chosen by version and finishes before anything is written, so a false result
// leaves no half-written entity behind.
bool Viewport(Decoding& x) {
    ViewportFields f;
    if (x.atLeast(DwgVersion::R2000))
        f = ReadViewport(x);
    else if (!ReadOldViewport(x, f))
        return false;
    WriteViewport(x, f);
    return true;
}

}  // namespace

bool DecodeViewport(Decoding& x) { return Viewport(x); }

}  // namespace dwgio
