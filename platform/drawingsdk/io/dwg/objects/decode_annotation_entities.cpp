// Viewports, raster images and wipeouts, leaders, tolerances, multilines, shapes and modeler
// geometry in DWG bit order, written as their DXF groups.
#include <cstdio>

#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/common/modeler_data.h"

namespace dwgio {
namespace {

void P(DxfGroupWriter& w, int code, const DwgPoint3& p) { w.point(code, p.x, p.y, p.z); }

// Rejects a count that the rest of the data cannot hold, before anything is sized or looped by it.
// minBitsEach is the shortest an element can be, and the added one leaves room for rounding: with
// 130 bits left and 128 bits an element, 2 passes and 3 fails. It is an upper bound only, so a
// passing count may still be too high.
void CheckCount(Decoding& x, std::uint64_t count, std::size_t minBitsEach) {
    if (count > x.d().remaining() / minBitsEach + 1) Fail("an entity's element count is damaged");
}

// Filled by either ReadViewport or ReadOldViewport and written by WriteViewport. The initial
// values matter: they are what gets written for fields that the file's version does not store,
// such as the UCS axes of an R14 viewport.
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

// For R2000 and later. The fields have no tags, so the order of the reads is the format itself;
// moving, adding or dropping one shifts everything after it.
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
    // Only the number of frozen layers stands here; their handles come after the remaining fields.
    // The cast turns a negative count into a huge one, which CheckCount then rejects. One bit each
    // is a loose limit: with 500 bits left, up to 501 layers pass.
    const std::uint32_t frozen = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, frozen, 1);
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
    // Read although unused, since otherwise namedUcs and baseUcs would each take the handle before
    // their own.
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
    // Items of other applications, and "ACAD" items that are not complete view data, are passed
    // over; the first that fits wins. Fields absent from that data, such as status and the UCS,
    // keep their defaults.
    for (const Eed& item : x.eed) {
        const std::wstring* app = x.ctx.NameOf(item.app);
        if (!app || *app != L"ACAD") continue;
        DwgBitReader d(reinterpret_cast<const std::uint8_t*>(item.data.data()), item.data.size(), x.version());
        std::vector<double> reals;
        std::vector<DwgPoint3> points;
        std::vector<int> integers;
        std::vector<std::uint64_t> layers;
        std::string first;
        // Each value is a code byte followed by data whose length depends on the code. Values are
        // gathered by type, so only the order within a type matters below, not how the types are
        // mixed.
        while (d.remaining() >= 8) {
            const std::uint8_t code = d.RC();
            if (code == 0) {
                const std::uint8_t length = d.RC();
                // These two bytes lie between the length and the text and must be passed, or the
                // text would start too early.
                d.RS();
                const std::string text = d.rawBytes(length);
                if (first.empty()) first = text;
            } else if (code == 2) {
                // The byte is dropped, so whatever it groups ends up flattened into the same
                // lists.
                d.RC();
            } else if (code == 3) {
                const std::string raw = d.rawBytes(8);
                std::uint64_t h = 0;
                // The lowest byte comes first, so the loop runs from the last byte down: 2A 01
                // followed by six zeros gives 0x12A. The cast keeps bytes above 0x7F from being
                // sign-extended into the upper bits.
                for (int i = 7; i >= 0; --i) h = h << 8 | static_cast<std::uint8_t>(raw[i]);
                layers.push_back(h);
            } else if (code == 10) {
                points.push_back(d.RD3());
            } else if (code == 40) {
                reals.push_back(d.RD());
            } else if (code == 70) {
                integers.push_back(d.RS());
            } else {
                // The length of an unknown code's data is not known either, so the walk cannot go
                // on. What was gathered so far is still judged by the test below.
                break;
            }
        }
        // These minimums cover each index used without a check below: points[1], reals[11] and
        // integers[2]. Raise them when a further value is taken from the lists.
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
        // The grid spacing needs both reals 12 and 13; with exactly 13 reals it stays at 0.5 by
        // 0.5.
        if (reals.size() >= 14) f.gridSpacing = {reals[12], reals[13]};
        f.circleZoom = integers[2];  // after the data's version and the view mode
        f.frozenLayers = std::move(layers);
        return true;
    }
    return false;
}

// Serves both readers, so version tests here must match those in ReadViewport: a field read only
// from some version on is written only from that version on.
void WriteViewport(Decoding& x, const ViewportFields& f) {
    x.WriteEntityStart("VIEWPORT");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbViewport");
    P(w, 10, f.center);
    w.real(40, f.width);
    w.real(41, f.height);
    // The stacking status and the number are not stored; the first viewport of a layout is its
    // sheet view (number 1), which the assembler sets once the layout's order is known. The
    // status of a viewport that is on is its number.
    w.integer(68, (f.status & 0x20000) ? 0 : 1);
    // Holds a place counted from the entity's start, two bytes past where group 69 is about to
    // begin. The next line must stay directly behind this one, as any group written in between
    // would make the place point into that group instead.
    x.out.more().viewportNumberAt = static_cast<std::uint32_t>(w.buffer().size() - x.start + 2);
    w.integer(69, 2);
    w.point2(12, f.viewCenter.x, f.viewCenter.y);
    w.point2(13, f.snapBase.x, f.snapBase.y);
    w.point2(14, f.snapSpacing.x, f.snapSpacing.y);
    w.point2(15, f.gridSpacing.x, f.gridSpacing.y);
    P(w, 16, f.direction);
    P(w, 17, f.target);
    w.real(42, f.lens);
    w.real(43, f.front);
    w.real(44, f.back);
    w.real(45, f.viewHeight);
    // Both readers leave the angles as stored; they are turned into degrees only here.
    w.real(50, Decoding::Degrees(f.snapAngle));
    w.real(51, Decoding::Degrees(f.twist));
    w.integer(72, f.circleZoom);
    for (std::uint64_t h : f.frozenLayers) w.handle(331, h);
    w.integer(90, f.status);
    // A zero handle means there is no such object, and its group is then left out; the same holds
    // for the other optional references below.
    if (f.clip != 0) w.handle(340, f.clip);
    w.text(1, f.styleSheet);
    w.integer(281, f.renderMode);
    w.integer(71, f.ucsPerViewport ? 1 : 0);
    w.integer(74, f.ucsAtOrigin ? 1 : 0);
    P(w, 110, f.ucsOrigin);
    P(w, 111, f.ucsX);
    P(w, 112, f.ucsY);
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
        // Indexes 256 (by layer) and 0 (by block) name no colour of their own and are left out.
        if (ambientIndex != 256 && ambientIndex != 0) w.integer(63, ambientIndex);
        // The top byte tells the kind of colour, and only 0xC2 is written as true colour, without
        // that byte: 0xC2336699 becomes 0x336699, which is 3368601.
        if (f.ambient.hasRgb && (f.ambient.rgb >> 24) == 0xC2) w.integer(421, f.ambient.rgb & 0xFFFFFF);
        if (f.sun != 0) w.handle(361, f.sun);
    }
}

// Returns false before any group is written, and only for an R13 or R14 viewport whose view data
// was not found.
bool Viewport(Decoding& x) {
    ViewportFields f;
    if (x.atLeast(DwgVersion::R2000))
        f = ReadViewport(x);
    else if (!ReadOldViewport(x, f))
        return false;
    WriteViewport(x, f);
    return true;
}

// IMAGE and WIPEOUT share their fields.
void RasterImage(Decoding& x, const char* dxfType) {
    DwgBitReader& r = x.d();
    const std::int32_t version = r.BL();
    // Each declarator is evaluated in full before the next, so the three points are read in the
    // order written. Reads placed side by side as arguments of one call would have no fixed order.
    const DwgPoint3 origin = r.BD3(), u = r.BD3(), v = r.BD3();
    const DwgPoint2 size = r.RD2();
    const int display = r.BS();
    const bool clipping = r.B();
    const int brightness = r.RC(), contrast = r.RC(), fade = r.RC();
    bool clipInverted = false;
    if (x.atLeast(DwgVersion::R2010)) clipInverted = r.B();
    const int boundaryType = r.BS();
    std::vector<DwgPoint2> boundary;
    // Type 1 is a rectangle given by two opposite corners, with no count stored. The other types
    // store a count and then the vertices.
    if (boundaryType == 1) {
        boundary.push_back(r.RD2());
        boundary.push_back(r.RD2());
    } else {
        const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
        // A vertex is two raw doubles, 128 bits in all.
        CheckCount(x, count, 128);
        boundary.resize(count);
        for (auto& p : boundary) p = r.RD2();
        // DXF lists a polygon closed, its first vertex repeated.
        if (count >= 3 && (boundary.front().x != boundary.back().x || boundary.front().y != boundary.back().y)) {
            // A square stored with 4 vertices becomes 5, and group 91 below counts the added one.
            // The size test before it also keeps front() and back() off an empty list.
            boundary.push_back(boundary.front());
        }
    }
    const std::uint64_t definition = x.H(), reactor = x.H();

    // Compares the characters; comparing the pointers would depend on how the literals are stored.
    const bool wipeout = std::string_view(dxfType) == "WIPEOUT";
    x.WriteEntityStart(dxfType);
    DxfGroupWriter& w = x.w;
    w.ascii(100, wipeout ? "AcDbWipeout" : "AcDbRasterImage");
    w.integer(90, version);
    P(w, 10, origin);
    P(w, 11, u);
    P(w, 12, v);
    w.point2(13, size.x, size.y);
    w.handle(340, definition);
    w.integer(70, display);
    w.integer(280, clipping ? 1 : 0);
    w.integer(281, brightness);
    w.integer(282, contrast);
    w.integer(283, fade);
    w.handle(360, reactor);
    w.integer(71, boundaryType);
    w.integer(91, static_cast<std::int32_t>(boundary.size()));
    for (const auto& p : boundary) w.point2(14, p.x, p.y);
    if (x.atLeast(DwgVersion::R2010)) w.integer(290, clipInverted ? 1 : 0);
}

// All fields are read before the first group is written, because DXF wants some of the last ones,
// such as the style, at the front. Reads without a target only move past data that has no group
// here.
void Leader(Decoding& x) {
    DwgBitReader& r = x.d();
    r.B();
    const int annotationType = r.BS();
    const int pathType = r.BS();
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    // A point is three bit-coded doubles, each at least 2 bits long, hence 6.
    CheckCount(x, count, 6);
    std::vector<DwgPoint3> points(count);
    for (auto& p : points) p = r.BD3();
    r.BD3();  // the leader plane's origin
    const DwgPoint3 normal = r.BD3(), horizontal = r.BD3();
    DwgPoint3 blockOffset, annotationOffset;
    if (x.atLeast(DwgVersion::R14)) {
        blockOffset = r.BD3();
        annotationOffset = r.BD3();
    }
    if (!x.atLeast(DwgVersion::R2000)) r.BD();  // the dimension gap
    // Later files keep the annotation's box with the annotation only.
    double boxHeight = 0, boxWidth = 0;
    // Decides both the reading and the writing, so files without a stored box get no groups 40 and
    // 41 rather than zeros.
    const bool hasBox = !x.atLeast(DwgVersion::R2010);
    if (hasBox) {
        boxHeight = r.BD();
        boxWidth = r.BD();
    }
    const bool hookOnX = r.B(), arrow = r.B();
    r.BS();
    if (!x.atLeast(DwgVersion::R2000)) {
        // Copies of dimension style values: arrow size, switches, colour.
        r.BD();
        r.B();
        r.B();
        r.BS();
        r.BS();
    }
    r.B();
    r.B();
    const std::uint64_t annotation = x.H(), style = x.H();

    x.WriteEntityStart("LEADER");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbLeader");
    x.WriteName(3, style);
    w.integer(71, arrow ? 1 : 0);
    w.integer(72, pathType);
    w.integer(73, annotationType);
    w.integer(74, hookOnX ? 1 : 0);
    if (hasBox) {
        w.real(40, boxHeight);
        w.real(41, boxWidth);
    }
    w.integer(76, static_cast<std::int32_t>(count));
    for (const auto& p : points) P(w, 10, p);
    if (annotation != 0) w.handle(340, annotation);
    x.Extrusion(normal);
    // (1, 0, 0) is the DXF default for this direction, so only another value is written. The two
    // offsets below are likewise left out when zero, which also covers R13, where they are not
    // read.
    if (horizontal.x != 1 || horizontal.y != 0 || horizontal.z != 0) P(w, 211, horizontal);
    if (blockOffset.x != 0 || blockOffset.y != 0 || blockOffset.z != 0) P(w, 212, blockOffset);
    if (annotationOffset.x != 0 || annotationOffset.y != 0 || annotationOffset.z != 0) P(w, 213, annotationOffset);
}

// DXF carries control characters of such texts as a caret and a letter ("^J" for a new line)
// and a caret itself as "^ ".
template <class String>
String CaretEncoded(const String& text) {
    String out;
    out.reserve(text.size());
    // The type of c follows the string. Where char is signed, bytes above 0x7F are negative and
    // would pass a bare "less than 0x20" test; the test for c >= 0 lets them through unchanged.
    for (auto c : text) {
        if (c == '^') {
            out += '^';
            out += ' ';
        } else if (c >= 0 && c < 0x20) {
            out += '^';
            // Adding 0x40 gives the letter: a new line, 0x0A, becomes 0x4A, "J", and a tab, 0x09,
            // becomes "I".
            out += static_cast<typename String::value_type>(c + 0x40);
        } else {
            out += c;
        }
    }
    return out;
}

void Tolerance(Decoding& x) {
    DwgBitReader& r = x.d();
    if (!x.atLeast(DwgVersion::R2000)) {
        // Copies of dimension style values: a flag, the text height and the gap.
        r.BS();
        r.BD();
        r.BD();
    }
    const DwgPoint3 insertion = r.BD3(), direction = r.BD3(), normal = r.BD3();
    const std::wstring text = x.T();
    const std::uint64_t style = x.H();
    x.WriteEntityStart("TOLERANCE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbFcf");
    x.WriteName(3, style);
    P(w, 10, insertion);
    // A raw line break would end the group's value in text DXF, so the text is encoded first.
    w.text(1, CaretEncoded(text));
    x.Extrusion(normal);
    if (direction.x != 1 || direction.y != 0 || direction.z != 0) P(w, 11, direction);
}

// The vertices are written as they are read, without being stored, so the reads in the loop must
// follow both the data's order and the order of the DXF groups.
void Mline(Decoding& x) {
    DwgBitReader& r = x.d();
    const double scale = r.BD();
    const int justification = r.RC();
    const DwgPoint3 base = r.BD3(), normal = r.BD3();
    const int openClosed = r.BS();
    const int lines = r.RC();
    const int count = r.BS();
    if (count < 0) Fail("a multiline's vertex count is damaged");
    // Each vertex has three points, nine bit-coded doubles of at least 2 bits, hence 18.
    CheckCount(x, static_cast<std::uint32_t>(count), 18);
    // Each line at each vertex has at least its two counts of 2 bits or more, hence 4. With 10
    // vertices and 3 lines, 30 such elements have to fit.
    CheckCount(x, static_cast<std::uint64_t>(count) * lines, 4);
    const std::uint64_t style = x.H();
    x.WriteEntityStart("MLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbMline");
    x.WriteName(2, style);
    // The style is given twice, by name in group 2 and by handle here.
    w.handle(340, style);
    w.real(40, scale);
    w.integer(70, justification);
    w.integer(71, openClosed);
    w.integer(72, count);
    w.integer(73, lines);
    P(w, 10, base);
    w.point(210, normal.x, normal.y, normal.z);
    for (int i = 0; i < count; ++i) {
        P(w, 11, r.BD3());
        P(w, 12, r.BD3());
        P(w, 13, r.BD3());
        for (int k = 0; k < lines; ++k) {
            // Each line holds a counted list of parameters, then a counted list of fill values.
            // Parameters 0 and 0.5 without fills give 74 = 2, 41 = 0, 41 = 0.5, 75 = 0; a zero
            // count is still written.
            const int parameters = r.BS();
            if (parameters < 0) Fail("a multiline's segment data is damaged");
            CheckCount(x, static_cast<std::uint32_t>(parameters), 2);
            w.integer(74, parameters);
            for (int p = 0; p < parameters; ++p) w.real(41, r.BD());
            const int fills = r.BS();
            if (fills < 0) Fail("a multiline's fill data is damaged");
            CheckCount(x, static_cast<std::uint32_t>(fills), 2);
            w.integer(75, fills);
            for (int p = 0; p < fills; ++p) w.real(42, r.BD());
        }
    }
}

// A wire of a solid's saved wireframe; only walked over.
void SkipWire(Decoding& x) {
    // Bit-coded values vary in length, so a wire cannot be jumped over; each field has to be read
    // to find where the next wire starts.
    DwgBitReader& r = x.d();
    r.RC();
    r.BL();
    if (x.atLeast(DwgVersion::R2004))
        r.BL();
    else
        r.BS();
    r.BL();
    const std::uint32_t points = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, points, 6);
    for (std::uint32_t i = 0; i < points; ++i) r.BD3();
    if (r.B()) {
        for (int k = 0; k < 5; ++k) r.BD3();
        r.B();
        r.B();
        r.B();
    }
}

void SkipWires(Decoding& x) {
    const std::uint32_t count = static_cast<std::uint32_t>(x.d().BL());
    // With each field at its shortest a wire still takes 17 bits, so a limit based on 16 does not
    // turn away a count that fits.
    CheckCount(x, count, 16);
    for (std::uint32_t i = 0; i < count; ++i) SkipWire(x);
}

// The fields after the modeler data of AC1027+ files, which end with the revision GUID.
// Returns false where they do not add up (the entity is then kept as data).
bool ModelerRevision(Decoding& x, int version, bool& hasGuid, std::string& guid) {
    DwgBitReader& r = x.d();
    if (r.B()) {  // the wireframe saved with the solid
        if (r.B()) r.BD3();
        r.BL();
        if (r.B()) {
            SkipWires(x);
            const std::uint32_t silhouettes = static_cast<std::uint32_t>(r.BL());
            CheckCount(x, silhouettes, 16);
            for (std::uint32_t i = 0; i < silhouettes; ++i) {
                r.BL();
                r.BD3();
                r.BD3();
                r.BD3();
                r.B();
                if (r.B()) SkipWires(x);
            }
        }
    }
    r.B();
    // Empty geometry (version 0) and text data (version 1) have no material list.
    if (version > 1) {
        const std::uint32_t materials = static_cast<std::uint32_t>(r.BL());
        CheckCount(x, materials, 2);
        for (std::uint32_t i = 0; i < materials; ++i) {
            r.BL();
            r.BL();
            // The handle is dropped but must be read: ModelerGeometry takes a solid's group 350
            // handle after these, and would otherwise get a material's.
            x.H();
        }
    }
    hasGuid = r.B();
    // The GUID's parts are read whether or not the flag is set. The unsigned types matter for the
    // formatting below: a negative short passed as int would print eight digits under %04X instead
    // of four.
    const std::uint32_t major = static_cast<std::uint32_t>(r.BL());
    const std::uint16_t minor1 = static_cast<std::uint16_t>(r.BS()), minor2 = static_cast<std::uint16_t>(r.BS());
    std::uint8_t bytes[8];
    for (auto& b : bytes) b = r.RC();
    r.BL();
    // Up to 7 leftover bits pass as padding to a full byte; a whole unread byte means the fields
    // were not laid out as assumed.
    if (r.remaining() >= 8) return false;
    // The braced GUID has 38 characters and the terminator makes 39, so it fits.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", major, minor1, minor2,
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    guid = text;
    return true;
}

// Binary modeler data inside the entity runs up to its end mark.
std::string BinaryModelerData(DwgBitReader& r) {
    // The data's length is not stored ahead of it, so the remaining whole bytes are all read, the
    // true size is found in them, and the reader is set back to just behind it. ModelerRevision
    // continues from there.
    const std::size_t start = r.position();
    const std::string rest = r.rawBytes(r.remaining() / 8);
    const std::size_t size = BinaryModelerDataSize(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
    // Positions count bits and the size counts bytes: data of 300 bytes from bit 1000 on ends at
    // bit 3400.
    r.seek(start + size * 8);
    return rest.substr(0, size);
}

// Modeler data of REGION, 3DSOLID and BODY as DXF keeps it: the encoded text lines of the first
// format version in the entity, or the binary form in the data store, which the file's ACDSDATA
// section carries (AC1027+ files have it there; binary data inside the entity joins it).
bool ModelerGeometry(Decoding& x, const char* dxfType) {
    DwgBitReader& r = x.d();
    // For empty geometry version stays 0 and data stays empty, so the entity is still written,
    // with group 70 but no text lines.
    const bool empty = r.B();
    int version = 0;
    std::string data;
    if (!empty) {
        r.B();
        version = r.BS();
        if (version == 1) {
            // The text comes in blocks, each led by its size in bytes, and a size of zero ends it.
            // Blocks are joined first because a line may run across two of them.
            for (;;) {
                const std::uint32_t size = static_cast<std::uint32_t>(r.BL());
                if (size == 0) break;
                if (size > r.remaining() / 8) Fail("a solid's modeler data is damaged");
                data += r.rawBytes(size);
            }
        } else if (version == 2 && !x.hasDataStoreRecord) {
            // Taken only when the object has no data store record; where it has one, version 2
            // falls through both branches and nothing is read here.
            x.out.more().modelerData = BinaryModelerData(r);
        } else if (version != 2) {
            return false;
        }
    }
    bool hasGuid = false;
    std::string guid;
    // Has to run before WriteEntityStart, since a false result must leave no groups behind. It
    // also moves the reader and the handles past the fields that follow the data.
    if (x.atLeast(DwgVersion::R2013) && !ModelerRevision(x, version, hasGuid, guid)) return false;
    x.WriteEntityStart(dxfType);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbModelerGeometry");
    if (version != 2) w.integer(70, 1);
    // Lines end at newlines; long lines continue in 3-groups.
    std::size_t pos = 0;
    // A new line at the very end adds no empty line, since pos then equals the size. An empty line
    // in the middle is kept, as the loop below writes at least one group.
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string::npos) end = data.size();
        std::string_view raw(data.data() + pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string encoded = CaretEncoded(std::string(raw));
        std::string_view line(encoded);
        int code = 1;
        do {
            // The encoded length counts, not the raw one: 600 characters give 255 in group 1, then
            // 255 and 90 in groups 3. If the 255th character is a caret, the first group takes 254
            // and the caret opens the next.
            std::size_t chunk = std::min<std::size_t>(line.size(), 255);
            if (chunk < line.size() && chunk > 1 && line[chunk - 1] == '^') --chunk;  // keep escapes whole
            w.ascii(code, line.substr(0, chunk));
            line.remove_prefix(chunk);
            code = 3;
        } while (!line.empty());
        pos = end + 1;
    }
    if (x.atLeast(DwgVersion::R2013)) {
        w.integer(290, hasGuid ? 1 : 0);
        // Written even when the flag is clear; guid was filled by ModelerRevision under the same
        // version condition.
        w.ascii(2, guid);
    }
    if (x.atLeast(DwgVersion::R2007) && std::string_view(dxfType) == "3DSOLID") {
        w.ascii(100, "AcDb3dSolid");
        // The last handle read, after the materials' handles; REGION and BODY do not have it.
        w.handle(350, x.H());
    }
    return true;
}

}  // namespace

bool DecodeViewport(Decoding& x) { return Viewport(x); }

// Reports success whenever it returns, as no form is turned down here; a damaged count leaves
// through Fail instead.
bool DecodeLeader(Decoding& x) {
    Leader(x);
    return true;
}

bool DecodeTolerance(Decoding& x) {
    Tolerance(x);
    return true;
}

bool DecodeMline(Decoding& x) {
    Mline(x);
    return true;
}

// REGION, 3DSOLID and BODY share one decoder. False means a form it cannot write, with no groups
// written for it.
bool DecodeRegion(Decoding& x) { return ModelerGeometry(x, "REGION"); }

bool DecodeSolid3d(Decoding& x) { return ModelerGeometry(x, "3DSOLID"); }

bool DecodeBody(Decoding& x) { return ModelerGeometry(x, "BODY"); }

bool DecodeImage(Decoding& x) {
    RasterImage(x, "IMAGE");
    return true;
}

bool DecodeWipeout(Decoding& x) {
    RasterImage(x, "WIPEOUT");
    return true;
}

}  // namespace dwgio
