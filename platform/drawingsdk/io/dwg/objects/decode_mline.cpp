// MLINE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_mline.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Converts a multiline by reading its header, writing the header groups, and then copying vertex
// data straight from the stream to the output. This works because the vertex data is stored in the
// order in which its groups are written, so reads and writes in the loop must stay in step. Counts
// are checked before the loops that they drive.
bool DecodeMline(Decoding& x) {
    DwgBitReader& r = x.d();
    const double scale = r.BD();
    const int justification = r.RC();
    const DwgPoint3 base = r.BD3(), normal = r.BD3();
    const int openClosed = r.BS();
    const int lines = r.RC();
    const int count = r.BS();
    if (count < 0) Fail("a multiline's vertex count is damaged");
    // Each vertex holds three points of three doubles, at least 2 bits a double, which makes 18
    // bits.
    CheckCount(x, static_cast<std::uint32_t>(count), 18, CountedIn::Data);
    // Every vertex has two counts per style element, at least 2 bits each: 10 vertices with 3
    // elements need 30 such pairs. The product is formed in 64 bits.
    CheckCount(x, static_cast<std::uint64_t>(count) * lines, 4, CountedIn::Data);
    const std::uint64_t style = x.H();
    x.WriteEntityStart("MLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbMline");
    using M = OdDbMline;
    x.WriteName(Field<M, "style_name">.code, style);
    w.handle(Field<M, "style_handle">.code, style);
    w.real(Field<M, "scale_factor">.code, scale);
    w.integer(Field<M, "justification">.code, justification);
    w.integer(Field<M, "flags">.code, openClosed);
    w.integer(Field<M, "count">.code, count);
    w.integer(Field<M, "style_element_count">.code, lines);
    WritePoint(w, Field<M, "start_location">.code, base);
    WritePoint(w, Field<M, "extrusion">.code, normal);
    for (int i = 0; i < count; ++i) {
        // Group 11 is the vertex, 12 the direction of the segment that starts there, and 13 the
        // direction of the miter.
        WritePoint(w, 11, r.BD3());
        WritePoint(w, 12, r.BD3());
        WritePoint(w, 13, r.BD3());
        for (int k = 0; k < lines; ++k) {
            const int parameters = r.BS();
            if (parameters < 0) Fail("a multiline's segment data is damaged");
            CheckCount(x, static_cast<std::uint32_t>(parameters), 2, CountedIn::Data);
            // The count goes out even when it is 0, so each element keeps its own 74 and 75
            // groups.
            w.integer(74, parameters);
            for (int p = 0; p < parameters; ++p) w.real(41, r.BD());
            const int fills = r.BS();
            if (fills < 0) Fail("a multiline's fill data is damaged");
            CheckCount(x, static_cast<std::uint32_t>(fills), 2, CountedIn::Data);
            w.integer(75, fills);
            for (int p = 0; p < fills; ++p) w.real(42, r.BD());
        }
    }
    return true;
}

}  // namespace dwgio
