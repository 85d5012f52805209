// Solid histories in DWG bit order, written as their DXF groups: the history of a solid, the
// header every node of it starts with, its sweep node, and the manager of the persistent
// subentity names they refer to.
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/solid_history_layout.h"
#include "platform/drawingsdk/io/dwg/objects/solid_history_nodes.h"
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"

namespace dwgio {
namespace {

void EndsWithItsData(Decoding& x) {
    if (x.d().remaining() != 0) Fail("a solid history node does not end where its fields do");
}

void WriteVersion(DxfGroupWriter& w, int majorCode, int minorCode, std::int32_t major, std::int32_t minor) {
    w.integer(majorCode, major);
    w.integer(minorCode, minor);
}

// A profile or path of the sweep: the entity's type and its bits, the same in every version.
struct EmbeddedEntity {
    std::int32_t type = 0;
    ProxyBits bits;
};

bool ReadEmbeddedEntity(Decoding& x, EmbeddedEntity& e) {
    DwgBitReader& r = x.d();
    e.type = r.BL();
    const std::int32_t count = r.BL();
    if (count < 0 || static_cast<std::size_t>(count) > r.remaining()) return false;
    e.bits = ReadBits(r, static_cast<std::size_t>(count));
    return true;
}

// The CAD program's DXF files give one byte more than the counted bits fill, which its readers
// may take: the data goes out padded alike.
void WriteEmbeddedEntity(DxfGroupWriter& w, int typeCode, const EmbeddedEntity& e) {
    w.integer(typeCode, e.type);
    w.integer(90, static_cast<std::int32_t>(e.bits.bits));
    std::string bytes = e.bits.bytes;
    bytes.resize(e.bits.bits / 8 + 1);
    w.binary(310, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

bool ReadShNodeHeader(Decoding& x, ShNodeHeader& h) {
    DwgBitReader& r = x.d();
    // No parent (-1) and no value (-9999) are all the expression's DXF groups can say.
    const std::int32_t parent = r.BL();
    h.exprMajor = r.BL();
    h.exprMinor = r.BL();
    const std::int16_t valueType = r.BS();
    h.nodeId = r.BL();
    if (parent != -1 || valueType != -9999) return false;
    h.nodeMajor = r.BL();
    h.nodeMinor = r.BL();
    for (double& d : h.transform) d = r.BD();
    h.color = x.CMC();
    h.stepId = r.BL();
    return true;
}

void WriteShNodeHeaderGroups(DxfGroupWriter& w, const ShNodeHeader& h, std::uint64_t material) {
    w.ascii(100, "AcDbEvalExpr");
    w.integer(90, h.nodeId);
    w.integer(98, h.exprMajor);
    w.integer(99, h.exprMinor);
    w.ascii(100, "AcDbShHistoryNode");
    w.integer(90, h.nodeMajor);
    w.integer(91, h.nodeMinor);
    // The transform takes codes 40 to 55; codes 50 and up are angle codes, in degrees.
    for (int i = 0; i < 16; ++i) w.real(40 + i, 40 + i >= 50 ? Decoding::Degrees(h.transform[i]) : h.transform[i]);
    w.integer(62, ColorIndexOf(h.color));
    w.integer(92, h.stepId);
    w.handle(347, material);
}

bool DecodePersSubentManager(Decoding& x) {
    if (!SolidHistoryLayoutConfirmed(x.version())) return false;
    DwgBitReader& r = x.d();
    std::vector<std::int32_t> values;
    while (r.remaining() > 0) values.push_back(r.BL());
    x.WriteObjectStart("ACDBPERSSUBENTMANAGER", x.out.owner());
    x.w.ascii(100, "AcDbPersSubentManager");
    for (std::int32_t v : values) x.w.integer(90, v);
    return true;
}

bool DecodeShHistory(Decoding& x) {
    if (!SolidHistoryLayoutConfirmed(x.version())) return false;
    DwgBitReader& r = x.d();
    const std::int32_t major = r.BL(), minor = r.BL();
    const std::int32_t nodeId = r.BL();
    const bool showHistory = r.B(), recordHistory = r.B();
    EndsWithItsData(x);
    const std::uint64_t graph = x.H();
    x.WriteObjectStart("ACSH_HISTORY_CLASS", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbShHistory");
    WriteVersion(w, 90, 91, major, minor);
    w.handle(360, graph);
    w.integer(92, nodeId);
    w.integer(280, showHistory ? 1 : 0);
    w.integer(281, recordHistory ? 1 : 0);
    return true;
}

namespace {

struct Sweep {
    ShNodeHeader header;
    std::int32_t sweepMajor = 0, sweepMinor = 0;
    DwgPoint3 direction, twistReference;
    double shape[6] = {};  // draft angle, start and end draft distances, twist, scale, align angle
    bool solid = false, alignStart = false, bank = false, basePointSet = false;
    bool profileTransformComputed = false, pathTransformComputed = false;
    std::int16_t sweepAlignment = 0, alignmentOption = 0;
    double profileTransform[16] = {}, pathTransform[16] = {};
    EmbeddedEntity profile, path;
    std::uint64_t material = 0;
};

// False for a sweep of a form the corpus pairs do not show (its fields then do not end where its
// data does): such sweeps are kept as data, as other drawings hold them.
bool ReadSweep(Decoding& x, Sweep& s) {
    DwgBitReader& r = x.d();
    try {
        if (!ReadShNodeHeader(x, s.header)) return false;
        s.sweepMajor = r.BL();
        s.sweepMinor = r.BL();
        s.direction = r.BD3();
        for (double& d : s.shape) d = r.BD();
        s.solid = r.B();
        s.sweepAlignment = r.BS();
        s.alignmentOption = r.BS();
        s.alignStart = r.B();
        s.bank = r.B();
        s.basePointSet = r.B();
        s.twistReference = r.BD3();
        s.profileTransformComputed = r.B();
        s.pathTransformComputed = r.B();
        for (double& d : s.profileTransform) d = r.BD();
        for (double& d : s.pathTransform) d = r.BD();
        if (!ReadEmbeddedEntity(x, s.profile) || !ReadEmbeddedEntity(x, s.path) || r.remaining() != 0) return false;
    } catch (const DwgReadError&) {
        return false;
    }
    s.material = x.H();
    return true;
}

}  // namespace

bool DecodeShSweep(Decoding& x) {
    Sweep s;
    if (!SolidHistoryLayoutConfirmed(x.version()) || !ReadSweep(x, s)) return false;
    x.WriteObjectStart("ACSH_SWEEP_CLASS", x.out.owner());
    DxfGroupWriter& w = x.w;
    WriteShNodeHeaderGroups(w, s.header, s.material);
    w.ascii(100, "AcDbShPrimitive");
    w.ascii(100, "AcDbShSweepBase");
    WriteVersion(w, 90, 91, s.sweepMajor, s.sweepMinor);
    WritePoint(w, 10, s.direction);
    WriteEmbeddedEntity(w, 92, s.profile);
    WriteEmbeddedEntity(w, 93, s.path);
    const int shapeCodes[] = {42, 43, 44, 45, 48, 49};
    for (int i = 0; i < 6; ++i) w.real(shapeCodes[i], s.shape[i]);
    for (double d : s.profileTransform) w.real(46, d);
    for (double d : s.pathTransform) w.real(47, d);
    w.integer(290, s.solid ? 1 : 0);
    w.integer(70, s.sweepAlignment);
    w.integer(71, s.alignmentOption);
    w.integer(292, s.alignStart ? 1 : 0);
    w.integer(293, s.bank ? 1 : 0);
    w.integer(294, s.basePointSet ? 1 : 0);
    w.integer(295, s.profileTransformComputed ? 1 : 0);
    w.integer(296, s.pathTransformComputed ? 1 : 0);
    WritePoint(w, 11, s.twistReference);
    w.ascii(100, "AcDbShSweep");
    return true;
}

}  // namespace dwgio
