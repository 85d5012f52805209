// HATCH in DWG bit order, from the groups of its DXF subclass read in their order: gradient,
// boundary paths of every edge kind, pattern lines and seed points.
#include <cmath>

#include "platform/drawingsdk/db/db_hatch.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Walks a subclass's groups in order; values missing where the order wants them read as zero.
class Cursor {
public:
    // Keeps two pointers into the view's groups and copies nothing, so the groups must outlive the
    // cursor.
    explicit Cursor(const GroupView& v) : at_(v.begin()), end_(v.end()) {}
    bool At(int code) const { return at_ != end_ && at_->code == code; }
    // Only a matching group is consumed. On a mismatch the fallback is returned and the cursor
    // stays, so one missing group does not shift the reads after it: Real(42, 1) standing on a 10
    // group gives 1, and the 10 is still there for the next call.
    double Real(int code, double fallback = 0) { return At(code) ? (at_++)->real : fallback; }
    std::int64_t Int(int code, std::int64_t fallback = 0) { return At(code) ? (at_++)->integer : fallback; }
    std::uint64_t Handle(int code) { return At(code) ? ParseHandle((at_++)->text) : 0; }
    // Takes y from the code ten higher, so Point2(10) consumes a 10 group and then a 20 group.
    DwgPoint2 Point2(int code) {
        const double px = Real(code);
        return {px, Real(code + 10)};
    }
    // Skips to the next group of the code (used past groups this writer does not need).
    bool SkipTo(int code) {
        while (at_ != end_ && at_->code != code) ++at_;
        // If the code never comes, the cursor is left at the end and every later read yields its
        // fallback.
        return at_ != end_;
    }

private:
    const CapturedGroup* at_;
    const CapturedGroup* end_;
};

// Starts at the first edge's 72 group and consumes edge by edge. Exactly `count` edges are written
// even when groups run out, which keeps the output in step with the count the caller has already
// written.
void Edges(Encoding& x, Cursor& c, std::int64_t count) {
    DwgBitWriter& w = x.d();
    for (std::int64_t i = 0; i < count; ++i) {
        const int type = static_cast<int>(c.Int(72, 1));
        w.RC(static_cast<std::uint8_t>(type));
        switch (type) {
            case 2: {
                w.RD2(c.Point2(10));
                w.BD(c.Real(40));
                // DXF gives angles in degrees and DWG takes radians, so 90 is written as about
                // 1.5708.
                w.BD(c.Real(50) * M_PI / 180.0);
                w.BD(c.Real(51) * M_PI / 180.0);
                w.B(c.Int(73, 1) != 0);
                break;
            }
            case 3: {
                w.RD2(c.Point2(10));
                w.RD2(c.Point2(11));
                w.BD(c.Real(40));
                w.BD(c.Real(50) * M_PI / 180.0);
                w.BD(c.Real(51) * M_PI / 180.0);
                w.B(c.Int(73, 1) != 0);
                break;
            }
            case 4: {
                w.BL(static_cast<std::int32_t>(c.Int(94, 3)));
                // This flag decides for every control point below whether a weight follows it; a
                // missing weight is written as 1.
                const bool rational = c.Int(73) != 0;
                w.B(rational);
                w.B(c.Int(74) != 0);
                const std::int64_t knots = c.Int(95), controls = c.Int(96);
                w.BL(static_cast<std::int32_t>(knots));
                w.BL(static_cast<std::int32_t>(controls));
                for (std::int64_t k = 0; k < knots; ++k) w.BD(c.Real(40));
                for (std::int64_t k = 0; k < controls; ++k) {
                    w.RD2(c.Point2(10));
                    if (rational) w.BD(c.Real(42, 1));
                }
                // Fit data has a place in the stream only from R2010 on. The count is written even
                // when zero, while the two tangents appear only together with fit points.
                if (x.atLeast(DwgVersion::R2010)) {
                    const std::int64_t fits = c.Int(97);
                    w.BL(static_cast<std::int32_t>(fits));
                    if (fits > 0) {
                        for (std::int64_t k = 0; k < fits; ++k) w.RD2(c.Point2(11));
                        w.RD2(c.Point2(12));
                        w.RD2(c.Point2(13));
                    }
                } else if (c.At(97)) {
                    const std::int64_t fits = c.Int(97);
                    // For older targets the fit points and tangents are read merely to move the
                    // cursor past them; nothing is written.
                    for (std::int64_t k = 0; k < fits; ++k) c.Point2(11);
                    if (fits > 0) {
                        c.Point2(12);
                        c.Point2(13);
                    }
                }
                break;
            }
            // Lines, and any type without a case of its own, are written as two end points.
            default: {
                w.RD2(c.Point2(10));
                w.RD2(c.Point2(11));
                break;
            }
        }
    }
}

}  // namespace

// Uses two ways of reading: `h` finds groups by code wherever they stand, while the cursor `c`
// follows their order. Boundary, pattern and seed data need the cursor because codes such as 10,
// 40 and 72 recur there with different meanings.
std::uint16_t EncodeHatch(Encoding& x, std::uint16_t type) {
    const GroupView h = x.g.Subclass("AcDbHatch");
    DwgBitWriter& w = x.d();
    if (x.atLeast(DwgVersion::R2004)) {
        const std::int32_t gradient = static_cast<std::int32_t>(h.Int(450));
        w.BL(gradient);
        w.BL(static_cast<std::int32_t>(h.Int(451)));
        w.BD(h.Real(460));
        w.BD(h.Real(461));
        w.BL(static_cast<std::int32_t>(h.Int(452)));
        w.BD(h.Real(462));
        const auto values = h.All(463), colors = h.All(421);
        // Values and colours are paired by index, so the shorter list sets the number of stops;
        // without a gradient there are none.
        const std::size_t n = gradient ? std::min(values.size(), colors.size()) : 0;
        w.BL(static_cast<std::int32_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            w.BD(values[i]->real);
            w.BS(0);
            // Keeps the low 24 bits of the colour and sets the top byte to 0xC2: 0xFF0000 becomes
            // 0xC2FF0000.
            w.BL(static_cast<std::int32_t>(0xC2000000u | (static_cast<std::uint32_t>(colors[i]->integer) & 0xFFFFFF)));
            w.RC(0);
        }
        x.T(gradient ? h.Text(470) : std::wstring());
    }
    using H = OdDbHatch;
    Cursor c(h);
    const int elevationCode = Field<H, "elevation">.code;
    c.SkipTo(elevationCode);
    // Only z is written, but x and y must be consumed to reach it. Braced initialisers are
    // evaluated left to right, which these cursor reads depend on.
    const DwgPoint3 elevation{c.Real(elevationCode), c.Real(elevationCode + 10), c.Real(elevationCode + 20)};
    w.BD(elevation.z);
    w.BD3(h.Point(Field<H, "extrusion">));
    x.T(h.Text(Field<H, "pattern_name">));
    const bool solid = h.Int(Field<H, "solid_fill">) != 0;
    w.B(solid);
    w.B(h.Int(Field<H, "associative">) != 0);
    c.SkipTo(91);
    const std::int64_t paths = c.Int(91);
    w.BL(static_cast<std::int32_t>(paths));
    bool derived = false;
    std::vector<std::uint64_t> sources;
    for (std::int64_t i = 0; i < paths; ++i) {
        const std::int32_t flags = static_cast<std::int32_t>(c.Int(92));
        // Remembers whether any path has bit 4 set, as one extra number after the pattern depends
        // on it.
        derived = derived || (flags & 4);
        w.BL(flags);
        // Bit 2 marks a polyline path, stored as vertices; the others are lists of edges. Flags 7
        // thus mean a polyline that also sets `derived`.
        if (!(flags & 2)) {
            const std::int64_t edges = c.Int(93);
            w.BL(static_cast<std::int32_t>(edges));
            Edges(x, c, edges);
        } else {
            const bool bulges = c.Int(72) != 0;
            w.B(bulges);
            w.B(c.Int(73) != 0);
            const std::int64_t vertices = c.Int(93);
            w.BL(static_cast<std::int32_t>(vertices));
            for (std::int64_t k = 0; k < vertices; ++k) {
                w.RD2(c.Point2(10));
                // Bulges are written for all vertices or for none, as announced by the flag above;
                // a vertex without a 42 group gets 0.
                if (bulges) w.BD(c.Real(42));
            }
        }
        const std::int64_t count = c.Int(97);
        w.BL(static_cast<std::int32_t>(count));
        for (std::int64_t k = 0; k < count; ++k) x.H(4, c.Handle(330));
    }
    w.BS(static_cast<std::int16_t>(c.Int(75)));
    w.BS(static_cast<std::int16_t>(c.Int(76, 1)));
    // A solid fill has no pattern block, and `solid` has already been written, so a reader knows
    // to expect none.
    if (!solid) {
        w.BD(c.Real(52) * M_PI / 180.0);
        w.BD(c.Real(41, 1));
        w.B(c.Int(77) != 0);
        const std::int64_t lines = c.Int(78);
        w.BS(static_cast<std::int16_t>(lines));
        for (std::int64_t i = 0; i < lines; ++i) {
            w.BD(c.Real(53) * M_PI / 180.0);
            // The four reads go into locals in group order, since each one moves the cursor; they
            // are then written as two pairs.
            const double bx = c.Real(43), by = c.Real(44), ox = c.Real(45), oy = c.Real(46);
            w.BD2({bx, by});
            w.BD2({ox, oy});
            const std::int64_t dashes = c.Int(79);
            w.BS(static_cast<std::int16_t>(dashes));
            for (std::int64_t k = 0; k < dashes; ++k) w.BD(c.Real(49));
        }
    }
    // Looked up through `h`, so the cursor does not move; the skip to 98 below passes over the 47
    // group.
    if (derived) w.BD(h.Real(47, 1));
    c.SkipTo(98);
    const std::int64_t seeds = c.Int(98);
    w.BL(static_cast<std::int32_t>(seeds));
    // Seed points reuse code 10, which is why they are read only after the cursor has passed the
    // 98 count.
    for (std::int64_t i = 0; i < seeds; ++i) w.RD2(c.Point2(10));
    return type;
}

}  // namespace dwgio
