// Geographic locations in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/dxf_caret_notation.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/geodata_layout.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/rx/utf8.h"

namespace dwgio {

// Encodes a geographic location: fixed fields first, then the coordinate system definition, the
// point pairs and the triangular faces. Points and faces arrive as parallel lists of groups, one
// list per coordinate or corner, and are interleaved on writing. All checks come before the object
// header, so a return of 0 from them leaves the stream untouched.
std::uint16_t EncodeGeoData(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbGeoData");
    // Data kept whole has none of its own groups; another form's fields are not known here.
    if (v.empty() || v.Int(90) != kGeoDataVersion) return 0;
    const auto sources = v.All(13), sourceYs = v.All(23), targets = v.All(14), targetYs = v.All(24);
    const auto firsts = v.All(97), seconds = v.All(98), thirds = v.All(99);
    const std::size_t points = sources.size(), faces = firsts.size();
    // The loops below index every list by the size of the first, so unequal lengths must be
    // refused here. Three 13 groups with two 23 groups, for example, return 0.
    if (sourceYs.size() != points || targets.size() != points || targetYs.size() != points || seconds.size() != faces ||
        thirds.size() != faces)
        return 0;

    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    w.BL(kGeoDataVersion);
    x.H(4, v.Handle(330));
    w.BS(static_cast<std::int16_t>(v.Int(70, 3)));
    w.BD3(v.Point(10));
    w.BD3(v.Point(11));
    w.BD(v.Real(40, 1));
    w.BL(static_cast<std::int32_t>(v.Int(91, 1)));
    w.BD(v.Real(41, 1));
    w.BL(static_cast<std::int32_t>(v.Int(92, 1)));
    w.BD3(v.Point(210, {0, 0, 1}));
    w.RD2(v.Point2(12, {0, 1}));
    w.BL(static_cast<std::int32_t>(v.Int(95, 1)));
    w.BD(v.Real(141, 1));
    w.B(v.Int(294) != 0);
    w.BD(v.Real(142));
    w.BD(v.Real(143));
    // The chunks are joined before decoding, since a UTF-8 character or caret sequence may be
    // split between two groups.
    std::string definition;
    for (const CapturedGroup& g : v)
        if (g.code == kGeoDataDefinitionChunkCode || g.code == kGeoDataDefinitionLastCode) definition += g.text;
    x.T(odDbCaretDecoded(odUtf8ToWide(definition)));
    for (int code : {302, 305, 306, 307}) x.T(v.Text(code));
    w.BL(static_cast<std::int32_t>(points));
    // Each point is written as its source pair followed by its target pair.
    for (std::size_t i = 0; i < points; ++i) {
        w.RD2({sources[i]->real, sourceYs[i]->real});
        w.RD2({targets[i]->real, targetYs[i]->real});
    }
    w.BL(static_cast<std::int32_t>(faces));
    // Each face gives three consecutive numbers, from the 97, 98 and 99 groups at the same index.
    for (std::size_t i = 0; i < faces; ++i)
        for (const CapturedGroup* corner : {firsts[i], seconds[i], thirds[i]})
            w.BL(static_cast<std::int32_t>(corner->integer));
    return type;
}

}  // namespace dwgio
