// HATCH in DWG bit order: gradient, boundary paths of every edge kind, pattern lines and seed
// points, written as the groups of its DXF subclass.
#include "platform/drawingsdk/db/db_hatch.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

// Turns a hatch's bit stream into DXF groups. The gradient and the fields up to the path count are
// read into locals first. From the paths on, each value is read and written in the same step, so
// the statement order there is both the file's order and the DXF order and cannot be changed for
// one alone. The gradient is first in the file but last in DXF, so it waits in locals until the
// end. Element counts go through Count before they drive a loop, and paths that are not polylines
// are handed to Edges.
std::uint32_t Count(Decoding& x, std::int32_t value, std::size_t minBitsEach) {
    // The limit is the whole elements that fit in the remaining bits, plus one. With 100 bits left
    // and 40 per element it is 100 / 40 + 1 = 3, so 3 passes and 4 fails. This is a coarse guard
    // against huge loops, not proof that the elements are there.
    if (value < 0 || static_cast<std::uint64_t>(value) > x.d().remaining() / minBitsEach + 1) {
        Fail("a hatch's element count is damaged");
    }
    return static_cast<std::uint32_t>(value);
}

void Edges(Decoding& x, std::uint32_t count) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    for (std::uint32_t i = 0; i < count; ++i) {
        const int type = r.RC();
        w.integer(72, type);
        switch (type) {
            case 1: {
                // Declarators in one declaration are initialised from left to right, so a is read
                // before b. The same holds for the other paired reads here, and swapping the names
                // would swap the values.
                const DwgPoint2 a = r.RD2(), b = r.RD2();
                w.point2(10, a.x, a.y);
                w.point2(11, b.x, b.y);
                break;
            }
            case 2: {
                const DwgPoint2 c = r.RD2();
                const double radius = r.BD(), start = r.BD(), end = r.BD();
                const bool ccw = r.B();
                w.point2(10, c.x, c.y);
                w.real(40, radius);
                // DXF groups 50 and 51 hold degrees, so the stored angles are converted on the way
                // out.
                w.real(50, Decoding::Degrees(start));
                w.real(51, Decoding::Degrees(end));
                w.integer(73, ccw ? 1 : 0);
                break;
            }
            case 3: {
                const DwgPoint2 c = r.RD2(), major = r.RD2();
                const double ratio = r.BD(), start = r.BD(), end = r.BD();
                const bool ccw = r.B();
                w.point2(10, c.x, c.y);
                w.point2(11, major.x, major.y);
                // Group 40 is the minor to major axis ratio here, where a circular arc uses it for
                // the radius.
                w.real(40, ratio);
                w.real(50, Decoding::Degrees(start));
                w.real(51, Decoding::Degrees(end));
                w.integer(73, ccw ? 1 : 0);
                break;
            }
            case 4: {
                const std::int32_t degree = r.BL();
                const bool rational = r.B(), periodic = r.B();
                // A knot is a BD, which takes at least 2 bits; a control point is two raw doubles,
                // 128 bits. The optional weights are not counted in that minimum.
                const std::uint32_t knots = Count(x, r.BL(), 2);
                const std::uint32_t controls = Count(x, r.BL(), 128);
                w.integer(94, degree);
                w.integer(73, rational ? 1 : 0);
                w.integer(74, periodic ? 1 : 0);
                w.integer(95, static_cast<std::int32_t>(knots));
                w.integer(96, static_cast<std::int32_t>(controls));
                for (std::uint32_t k = 0; k < knots; ++k) w.real(40, r.BD());
                for (std::uint32_t k = 0; k < controls; ++k) {
                    const DwgPoint2 p = r.RD2();
                    w.point2(10, p.x, p.y);
                    // A weight follows its own point in the stream and exists for rational splines
                    // only. Reading one for a plain spline would shift everything after it.
                    if (rational) w.real(42, r.BD());
                }
                // Fit data is in the stream from R2010 on. For older files neither the count nor
                // group 97 appears.
                if (x.atLeast(DwgVersion::R2010)) {
                    const std::uint32_t fits = Count(x, r.BL(), 128);
                    w.integer(97, static_cast<std::int32_t>(fits));
                    // The two end tangents are stored only when there are fit points, so with a
                    // count of 0 the next edge or field follows at once.
                    if (fits > 0) {
                        for (std::uint32_t k = 0; k < fits; ++k) {
                            const DwgPoint2 p = r.RD2();
                            w.point2(11, p.x, p.y);
                        }
                        const DwgPoint2 start = r.RD2(), end = r.RD2();
                        w.point2(12, start.x, start.y);
                        w.point2(13, end.x, end.y);
                    }
                }
                break;
            }
            // The length of an unknown edge is unknown too, so there is no way to skip to the next
            // one.
            default: Fail("a hatch boundary edge has an unknown kind");
        }
    }
}

}  // namespace

bool DecodeHatch(Decoding& x) {
    DwgBitReader& r = x.d();
    struct GradientColor {
        double value;
        int index;
        std::uint32_t rgb;
    };
    std::int32_t gradient = 0, reserved = 0, singleColor = 0;
    double gradientAngle = 0, gradientShift = 0, tint = 0;
    std::vector<GradientColor> colors;
    std::wstring gradientName;
    // From R2004 these fields are present even when the hatch has no gradient, so they must be
    // consumed whatever the value of gradient.
    if (x.atLeast(DwgVersion::R2004)) {
        gradient = r.BL();
        reserved = r.BL();
        gradientAngle = r.BD();
        gradientShift = r.BD();
        singleColor = r.BL();
        tint = r.BD();
        const std::uint32_t count = Count(x, r.BL(), 40);
        for (std::uint32_t i = 0; i < count; ++i) {
            GradientColor c;
            c.value = r.BD();
            c.index = r.BS();
            c.rgb = static_cast<std::uint32_t>(r.BL());
            // This byte has no group in the output but must be passed over to reach the next
            // colour.
            r.RC();
            colors.push_back(std::move(c));
        }
        gradientName = x.T();
    }
    const double elevation = r.BD();
    const DwgPoint3 normal = r.BD3();
    const std::wstring name = x.T();
    const bool solid = r.B();
    const bool associative = r.B();
    const std::uint32_t paths = Count(x, r.BL(), 40);

    x.WriteEntityStart("HATCH");
    x.w.ascii(100, "AcDbHatch");
    using H = OdDbHatch;
    // DXF stores the elevation as the z of a point whose x and y are 0.
    x.w.point(Field<H, "elevation">.code, 0, 0, elevation);
    x.w.point(Field<H, "extrusion">.code, normal.x, normal.y, normal.z);
    x.w.text(Field<H, "pattern_name">.code, name);
    x.w.integer(Field<H, "solid_fill">.code, solid ? 1 : 0);
    x.w.integer(Field<H, "associative">.code, associative ? 1 : 0);
    x.w.integer(91, static_cast<std::int32_t>(paths));
    bool hasDerived = false;
    for (std::uint32_t i = 0; i < paths; ++i) {
        const std::int32_t flags = r.BL();
        // One path with bit 4 is enough to put a further number in the stream after the pattern,
        // so the fact is remembered beyond the loop.
        if (flags & 4) hasDerived = true;
        x.w.integer(92, flags);
        // Bit 2 marks a polyline path. Flags 3 (1 + 2) take the vertex branch; flags 5 (1 + 4)
        // take the edge branch and also set hasDerived.
        if (!(flags & 2)) {
            const std::uint32_t edges = Count(x, r.BL(), 8);
            x.w.integer(93, static_cast<std::int32_t>(edges));
            Edges(x, edges);
        } else {
            const bool bulges = r.B();
            const bool closed = r.B();
            const std::uint32_t vertices = Count(x, r.BL(), 128);
            x.w.integer(72, bulges ? 1 : 0);
            x.w.integer(73, closed ? 1 : 0);
            x.w.integer(93, static_cast<std::int32_t>(vertices));
            for (std::uint32_t k = 0; k < vertices; ++k) {
                const DwgPoint2 p = r.RD2();
                x.w.point2(10, p.x, p.y);
                // A bulge follows each vertex only when the path's bulge flag is set, so both the
                // read and the group depend on it.
                if (bulges) x.w.real(42, r.BD());
            }
        }
        const std::uint32_t sources = Count(x, r.BL(), 1);
        x.w.integer(97, static_cast<std::int32_t>(sources));
        for (std::uint32_t k = 0; k < sources; ++k) x.w.handle(330, x.H());
    }
    x.w.integer(75, r.BS());
    x.w.integer(76, r.BS());
    // A solid fill stores no angle, scale, double flag or pattern lines. The condition therefore
    // guards the reads as much as the groups.
    if (!solid) {
        x.w.real(52, Decoding::Degrees(r.BD()));
        x.w.real(41, r.BD());
        x.w.integer(77, r.B() ? 1 : 0);
        const int lines = r.BS();
        if (lines < 0) Fail("a hatch's pattern is damaged");
        // Called for its check alone; the returned value is the same number as lines.
        Count(x, lines, 40);
        x.w.integer(78, lines);
        for (int i = 0; i < lines; ++i) {
            x.w.real(53, Decoding::Degrees(r.BD()));
            // DXF has no point group for a pattern line, so base and offset are split into the
            // four numbers 43 to 46.
            const DwgPoint2 base = r.BD2(), offset = r.BD2();
            x.w.real(43, base.x);
            x.w.real(44, base.y);
            x.w.real(45, offset.x);
            x.w.real(46, offset.y);
            const int dashes = r.BS();
            if (dashes < 0) Fail("a hatch's pattern is damaged");
            Count(x, dashes, 2);
            x.w.integer(79, dashes);
            for (int k = 0; k < dashes; ++k) x.w.real(49, r.BD());
        }
    }
    // Present only if some path had bit 4. Reading it otherwise would eat the bits of the seed
    // count.
    if (hasDerived) x.w.real(47, r.BD());
    const std::uint32_t seeds = Count(x, r.BL(), 128);
    x.w.integer(98, static_cast<std::int32_t>(seeds));
    for (std::uint32_t i = 0; i < seeds; ++i) {
        const DwgPoint2 p = r.RD2();
        x.w.point2(10, p.x, p.y);
    }
    // Files before R2004 leave gradient at 0 and so get none of these groups. Newer files with a 0
    // here had their gradient fields read and dropped.
    if (gradient != 0) {
        x.w.integer(450, gradient);
        x.w.integer(451, reserved);
        x.w.integer(452, singleColor);
        x.w.integer(453, static_cast<std::int32_t>(colors.size()));
        x.w.real(460, gradientAngle);
        x.w.real(461, gradientShift);
        x.w.real(462, tint);
        for (const GradientColor& c : colors) {
            x.w.real(463, c.value);
            // Index 0 (by block) and 256 (by layer) name no colour of their own, so group 63 is
            // left out for them; group 421 is written either way.
            if (c.index != 0 && c.index != 256) x.w.integer(63, c.index);
            // Keeps the 24 colour bits and drops the top byte: 0xC20A141E becomes 0x0A141E,
            // written as 660510.
            x.w.integer(421, static_cast<std::int32_t>(c.rgb & 0xFFFFFF));
        }
        x.w.text(470, gradientName);
    }
    return true;
}

}  // namespace dwgio
