// Object context data in DWG bit order, written as the DXF groups of its kind.
#include "platform/drawingsdk/io/dwg/objects/context_data_fields.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/rx/utf8.h"

namespace dwgio {
namespace {

// Turns one object context data record into DXF groups by following a table of fields for its
// kind. DecodeContextData writes the head all kinds share, then walks the table, reading and
// writing one value per entry, with a Count entry repeating the entry after it. Columns handles
// the one nested layout, its shape chosen by the last integer read. The data must end exactly
// where the table does.
void Columns(Decoding& x, std::int64_t type) {
    if (type == 0) return;
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    const std::int32_t count = r.BL();
    // A BD takes at least two bits, so with 100 bits left a count above 50 cannot be real.
    if (count < 0 || static_cast<std::uint64_t>(count) > r.remaining() / 2) Fail("an object's context data is damaged");
    w.integer(72, count);
    w.real(44, r.BD());
    w.real(45, r.BD());
    const bool autoHeight = r.B();
    w.integer(73, autoHeight ? 1 : 0);
    w.integer(74, r.B() ? 1 : 0);
    // Separate column heights are stored for type 2 alone, and only when the height is not
    // automatic.
    if (autoHeight || type != 2) return;
    for (std::int32_t i = 0; i < count; ++i) w.real(46, r.BD());
}

}  // namespace

bool DecodeContextData(Decoding& x) {
    const ContextKind* kind = FindContextKind(x.ctx.classes->Find(x.out.type)->dxfName);
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    x.WriteObjectStart(odWideToUtf8(kind->dxfName).c_str(), x.out.owner());
    w.ascii(100, kContextDataMarker);
    w.integer(70, r.BS());
    w.integer(290, r.B() ? 1 : 0);
    w.ascii(100, kAnnotScaleMarker);
    w.handle(340, x.H());
    if (kind->marker) w.ascii(100, kind->marker);
    // `last` keeps the latest BS or BL value, which a Columns entry later takes as its type; other
    // entries leave it alone.
    std::int64_t repeat = 1, last = 0;
    for (const ContextField& f : kind->fields) {
        for (std::int64_t i = 0; i < repeat; ++i) {
            switch (f.bits) {
                case ContextBits::BS: w.integer(f.code, last = r.BS()); break;
                case ContextBits::BL: w.integer(f.code, last = r.BL()); break;
                case ContextBits::B: w.integer(f.code, r.B() ? 1 : 0); break;
                case ContextBits::BD: w.real(f.code, r.BD()); break;
                case ContextBits::RC: w.integer(f.code, r.RC()); break;
                case ContextBits::Point3: {
                    const DwgPoint3 p = r.BD3();
                    w.point(f.code, p.x, p.y, p.z);
                    break;
                }
                case ContextBits::Point2: {
                    const DwgPoint2 p = r.RD2();
                    w.point2(f.code, p.x, p.y);
                    break;
                }
                case ContextBits::Hard: w.handle(f.code, x.H()); break;
                case ContextBits::Block: x.WriteName(f.code, x.H()); break;
                // A set bit would mean more fields follow whose layout the table lacks, so
                // decoding stops there.
                case ContextBits::NoMore:
                    if (r.B()) Fail("an object's context data holds fields this reader does not know");
                    w.integer(f.code, 0);
                    break;
                case ContextBits::Columns: Columns(x, last); break;
                case ContextBits::Marker: w.ascii(f.code, f.marker); break;
                case ContextBits::Count: break;
            }
        }
        // The reset comes before the Count test, so a count covers just the next entry: 3 repeats
        // it three times, 0 skips it.
        repeat = 1;
        if (f.bits == ContextBits::Count) {
            repeat = r.BL();
            // Each repeated field takes at least two bits.
            if (repeat < 0 || static_cast<std::uint64_t>(repeat) > r.remaining() / 2)
                Fail("an object's context data is damaged");
            w.integer(f.code, repeat);
        }
    }
    // Fields that end elsewhere than the data are not the ones described: keep the object as data.
    if (r.remaining() != 0) Fail("an object's context data does not end where its fields do");
    return true;
}

}  // namespace dwgio
