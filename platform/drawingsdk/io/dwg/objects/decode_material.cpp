// MATERIAL objects in DWG bit order, written as their DXF groups (defaults left out, as the CAD
// program's DXF files leave them).
#include <array>

#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/material_layout.h"

namespace dwgio {
namespace {

// Reads a whole material record into local values and then writes it as DXF groups, leaving out
// values that equal their defaults. ReadColor and ReadMap take the two repeated structures from
// the stream, and WriteColor and WriteMap are their counterparts, given the group codes of each
// slot. DecodeMaterial fixes the stored order and checks that the record is used up before it
// writes anything.
struct MaterialColor {
    int method = 0;  // 0 the object's own colour, 1 the value below
    double factor = 1;
    std::int32_t value = 0;
};

struct MaterialMap {
    double blend = 1;
    int projection = kDefaultProjection, tiling = kDefaultTiling, autoTransform = kDefaultAutoTransform;
    std::array<double, 16> matrix = kIdentityMatrix;
    int source = 0;
    std::wstring file;
};

MaterialColor ReadColor(Decoding& x) {
    DwgBitReader& r = x.d();
    MaterialColor c;
    c.method = r.RC();
    c.factor = r.BD();
    // The value is in the stream only for method 1; reading it for another method would shift
    // every field after it.
    if (c.method == 1) c.value = r.BL();
    return c;
}

MaterialMap ReadMap(Decoding& x) {
    DwgBitReader& r = x.d();
    MaterialMap m;
    m.blend = r.BD();
    m.projection = r.RC();
    m.tiling = r.RC();
    m.autoTransform = r.RC();
    for (double& v : m.matrix) v = r.BD();
    m.source = r.RC();
    // The file name follows only when the source is a file; for other sources it stays empty and
    // nothing is read for it.
    if (m.source == kMapSourceFile) m.file = x.T();
    // A procedural map cannot be stepped over, so the position of the fields behind it would be
    // unknown.
    if (m.source == kMapSourceProcedural) Fail("a material's procedural map is not decoded");
    return m;
}

void WriteColor(DxfGroupWriter& w, int methodCode, int factorCode, int valueCode, const MaterialColor& c) {
    // A colour with method 0 and factor 1 writes no group at all; method 1 with factor 1 writes
    // the method and the value.
    if (c.method != 0) w.integer(methodCode, c.method);
    if (c.factor != 1) w.real(factorCode, c.factor);
    if (c.method == 1) w.integer(valueCode, c.value);
}

void WriteMap(DxfGroupWriter& w, const MaterialMapCodes& codes, const MaterialMap& m) {
    if (m.blend != 1) w.real(codes.blend, m.blend);
    // The default source belongs to the slot, not to maps in general, so the same source may be
    // written for one map and left out for another.
    if (m.source != codes.defaultSource) w.integer(codes.source, m.source);
    if (m.source == kMapSourceFile && !m.file.empty()) w.text(codes.file, m.file);
    if (m.projection != kDefaultProjection) w.integer(codes.projection, m.projection);
    if (m.tiling != kDefaultTiling) w.integer(codes.tiling, m.tiling);
    if (m.autoTransform != kDefaultAutoTransform) w.integer(codes.autoTransform, m.autoTransform);
    // One differing element is enough to write all sixteen, in stored order, under the same group
    // code.
    if (m.matrix != kIdentityMatrix) {
        for (double v : m.matrix) w.real(codes.matrix, v);
    }
}

void WriteIfNot(DxfGroupWriter& w, int code, double value, double dflt) {
    if (value != dflt) w.real(code, value);
}

}  // namespace

bool DecodeMaterial(Decoding& x) {
    // Refused before anything is read or written, so an unconfirmed version leaves both the stream
    // and the output as they were.
    if (!MaterialLayoutConfirmed(x.version())) return false;
    DwgBitReader& r = x.d();
    const std::wstring name = x.T(), description = x.T();
    // Declarators in one statement are initialised from left to right, so these reads keep the
    // stored order; ambient has no map, and the diffuse map comes next.
    const MaterialColor ambient = ReadColor(x), diffuse = ReadColor(x);
    const MaterialMap diffuseMap = ReadMap(x);
    const MaterialColor specular = ReadColor(x);
    const MaterialMap specularMap = ReadMap(x);
    const double gloss = r.BD();
    const MaterialMap reflectionMap = ReadMap(x);
    const double opacity = r.BD();
    const MaterialMap opacityMap = ReadMap(x), bumpMap = ReadMap(x);
    const double refractionIndex = r.BD();
    const MaterialMap refractionMap = ReadMap(x);
    double translucence = 0, selfIllumination = 0, reflectivity = 0;
    // Before R2007 these keep their starting values, which equal the defaults tested below, so no
    // groups are written for them.
    std::int32_t illuminationModel = 0, channelFlags = kDefaultChannelFlags, mode = 0;
    if (x.atLeast(DwgVersion::R2007)) {
        translucence = r.BD();
        selfIllumination = r.BD();
        reflectivity = r.BD();
        illuminationModel = r.BL();
        channelFlags = r.BL();
        mode = r.BL();
    }
    // Leftover bits mean that the layout read above does not match the record, so the values may
    // be misplaced.
    if (r.remaining() != 0) Fail("a material does not end where its fields do");

    x.WriteObjectStart("MATERIAL", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbMaterial");
    w.text(1, name);
    if (!description.empty()) w.text(2, description);
    WriteColor(w, 70, 40, 90, ambient);
    WriteColor(w, 71, 41, 91, diffuse);
    WriteMap(w, kDiffuseMap, diffuseMap);
    WriteIfNot(w, 44, gloss, 0.5);
    WriteColor(w, 76, 45, 92, specular);
    WriteMap(w, kSpecularMap, specularMap);
    WriteMap(w, kReflectionMap, reflectionMap);
    WriteIfNot(w, 140, opacity, 1);
    WriteMap(w, kOpacityMap, opacityMap);
    WriteMap(w, kBumpMap, bumpMap);
    WriteIfNot(w, 145, refractionIndex, 1);
    WriteMap(w, kRefractionMap, refractionMap);
    WriteIfNot(w, 148, translucence, 0);
    WriteIfNot(w, 149, selfIllumination, 0);
    WriteIfNot(w, 468, reflectivity, 0);
    if (illuminationModel != 0) w.integer(93, illuminationModel);
    if (channelFlags != kDefaultChannelFlags) w.integer(94, channelFlags);
    if (mode != 0) w.integer(282, mode);
    return true;
}

}  // namespace dwgio
