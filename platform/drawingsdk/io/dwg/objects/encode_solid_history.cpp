// Solid histories in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/solid_history_layout.h"
#include "platform/drawingsdk/io/dwg/objects/solid_history_nodes.h"
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"

namespace dwgio {
namespace {

// Turns the groups of solid history objects into DWG fields. Each object encoder first checks that
// its subclass has groups and that the version's layout is confirmed, and returns 0 before writing
// if not; on success it gives back the type it was passed. A sweep then runs through the object
// header, the node header, its own fields, two embedded entities and the material. The node header
// and material functions are shared with EncodeShNode, which puts its own fields between them in
// the same way.
std::int32_t Long(const GroupView& v, int code, std::int32_t fallback = 0) {
    return static_cast<std::int32_t>(v.Int(code, fallback));
}

// A profile or path of the sweep: its type group, then its bit count (90) and bits (310s).
// False when the groups do not hold all the bits they count.
bool WriteEmbeddedEntity(DwgBitWriter& w, const GroupView& sweep, int typeCode) {
    const CapturedGroup* g = sweep.begin();
    while (g != sweep.end() && g->code != typeCode) ++g;
    // The bit count must directly follow the type group, since 90 also occurs elsewhere among the
    // sweep's groups.
    if (g == sweep.end() || g + 1 == sweep.end() || g[1].code != 90) return false;
    const std::int64_t type = g->integer, count = g[1].integer;
    ProxyBits bits;
    for (g += 2; g != sweep.end() && g->code == 310; ++g) bits.bytes += g->text;
    // The last byte may be partly used: 13 bits need 2 bytes, while a count of 17 with 2 bytes is
    // refused.
    if (count < 0 || static_cast<std::uint64_t>(count) > bits.bytes.size() * 8) return false;
    bits.bits = static_cast<std::size_t>(count);
    w.BL(static_cast<std::int32_t>(type));
    w.BL(static_cast<std::int32_t>(count));
    WriteBits(w, bits);
    return true;
}

}  // namespace

void EncodeShNodeHeader(Encoding& x) {
    const GroupView expr = x.g.Subclass("AcDbEvalExpr"), node = x.g.Subclass("AcDbShHistoryNode");
    DwgBitWriter& w = x.d();
    w.BL(-1);  // no parent node
    w.BL(Long(expr, 98));
    w.BL(Long(expr, 99));
    w.BS(-9999);  // no value
    w.BL(Long(expr, 90));
    w.BL(Long(node, 90));
    w.BL(Long(node, 91));
    // Sixteen values in code order; 50 to 55 go through Angle, as DXF keeps angles in that range.
    for (int code = 40; code < 56; ++code) w.BD(code >= 50 ? node.Angle(code) : node.Real(code));
    // A missing 62 counts as 256, which is BYLAYER among the DXF colour numbers.
    DwgColor color = ColorOfWord(ColorWord(static_cast<std::int16_t>(node.Int(62, 256)), false, 0));
    if (x.atLeast(DwgVersion::R2004)) color.index = 0;  // the word alone says the colour
    x.CMC(color);
    w.BL(Long(node, 92));
}

void EncodeShNodeMaterial(Encoding& x) { x.H(5, x.g.Subclass("AcDbShHistoryNode").Handle(347)); }

std::uint16_t EncodePersSubentManager(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbPersSubentManager");
    // A manager kept as data has none of its own groups.
    if (v.empty() || !SolidHistoryLayoutConfirmed(x.version())) return 0;
    x.ObjectHeader();
    // No count is written before these values, so the number of 90 groups alone sets how many
    // there are.
    for (const CapturedGroup* g : v.All(90)) x.d().BL(static_cast<std::int32_t>(g->integer));
    return type;
}

std::uint16_t EncodeShHistory(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbShHistory");
    if (v.empty() || !SolidHistoryLayoutConfirmed(x.version())) return 0;
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    w.BL(Long(v, 90));
    w.BL(Long(v, 91));
    w.BL(Long(v, 92));
    w.B(v.Int(280) != 0);
    w.B(v.Int(281) != 0);
    // Code 3 is a hard owner reference, matching the DXF meaning of 360.
    x.H(3, v.Handle(360));
    return type;
}

std::uint16_t EncodeShSweep(Encoding& x, std::uint16_t type) {
    const GroupView sweep = x.g.Subclass("AcDbShSweepBase");
    if (sweep.empty() || !SolidHistoryLayoutConfirmed(x.version())) return 0;
    x.ObjectHeader();
    EncodeShNodeHeader(x);
    DwgBitWriter& w = x.d();
    const auto longs = sweep.All(90);
    // The embedded entities reuse 90 for their bit counts, so the sweep's own value is taken as
    // the first one.
    w.BL(longs.empty() ? 0 : static_cast<std::int32_t>(longs[0]->integer));
    w.BL(Long(sweep, 91));
    w.BD3(sweep.Point(10));
    for (int code : {42, 43, 44, 45, 48, 49}) w.BD(sweep.Real(code, code == 48 ? 1 : 0));
    w.B(sweep.Int(290) != 0);
    w.BS(static_cast<std::int16_t>(sweep.Int(70)));
    w.BS(static_cast<std::int16_t>(sweep.Int(71)));
    for (int code : {292, 293, 294}) w.B(sweep.Int(code) != 0);
    w.BD3(sweep.Point(11));
    for (int code : {295, 296}) w.B(sweep.Int(code) != 0);
    for (int code : {46, 47}) {
        const auto matrix = sweep.All(code);
        // Missing entries come from the identity, whose ones sit at 0, 5, 10 and 15. With only
        // three groups present, entries 5, 10 and 15 become 1 and the others from 3 on become 0.
        for (std::size_t i = 0; i < 16; ++i) w.BD(i < matrix.size() ? matrix[i]->real : (i % 5 == 0 ? 1 : 0));
    }
    // Unlike the checks at the top, this one can return 0 when the headers and sweep fields are
    // already in the streams.
    if (!WriteEmbeddedEntity(w, sweep, 92) || !WriteEmbeddedEntity(w, sweep, 93)) return 0;
    EncodeShNodeMaterial(x);
    return type;
}

}  // namespace dwgio
