// MATERIAL objects in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/material_layout.h"

namespace dwgio {
namespace {

// Writes a material as a fixed run of colours, texture maps and single factors. EncodeMaterial
// settles whether the material can be written at all before it emits anything, then calls
// WriteColor and WriteMap with the group codes of each part. Both helpers write a selector byte
// and add a further value only for one setting of it: the colour word for method 1, the file name
// for a file source.
void WriteColor(Encoding& x, const GroupView& v, int methodCode, int factorCode, int valueCode) {
    DwgBitWriter& w = x.d();
    const int method = static_cast<int>(v.Int(methodCode));
    w.RC(static_cast<std::uint8_t>(method));
    w.BD(v.Real(factorCode, 1));
    if (method == 1) w.BL(static_cast<std::int32_t>(v.Int(valueCode)));
}

// Absent groups take defaults, so a map with no groups of its own still fills its place and the
// parts after it keep their positions.
void WriteMap(Encoding& x, const GroupView& v, const MaterialMapCodes& codes) {
    DwgBitWriter& w = x.d();
    w.BD(v.Real(codes.blend, 1));
    w.RC(static_cast<std::uint8_t>(v.Int(codes.projection, kDefaultProjection)));
    w.RC(static_cast<std::uint8_t>(v.Int(codes.tiling, kDefaultTiling)));
    w.RC(static_cast<std::uint8_t>(v.Int(codes.autoTransform, kDefaultAutoTransform)));
    const auto matrix = v.All(codes.matrix);
    // The matrix is used only when it has exactly as many values as the identity; a partial one is
    // replaced by the identity as a whole, not padded.
    for (std::size_t i = 0; i < kIdentityMatrix.size(); ++i)
        w.BD(matrix.size() == kIdentityMatrix.size() ? matrix[i]->real : kIdentityMatrix[i]);
    const int source = static_cast<int>(v.Int(codes.source, codes.defaultSource));
    w.RC(static_cast<std::uint8_t>(source));
    if (source == kMapSourceFile) x.T(v.Text(codes.file));
}

// Procedural maps have a layout of their own that is not known here.
bool HasProceduralMap(const GroupView& v) {
    // An absent source group counts as the map's own default, just as in WriteMap, so the test
    // sees the source that would be written.
    for (const MaterialMapCodes* codes :
         {&kDiffuseMap, &kSpecularMap, &kReflectionMap, &kOpacityMap, &kBumpMap, &kRefractionMap}) {
        if (v.Int(codes->source, codes->defaultSource) == kMapSourceProcedural) return true;
    }
    return false;
}

}  // namespace

std::uint16_t EncodeMaterial(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbMaterial");
    // A material kept as data has none of its own groups.
    if (type == 0 || v.empty() || !MaterialLayoutConfirmed(x.version()) || HasProceduralMap(v)) return 0;
    // The header comes only after the refusals above, so a material that returns 0 leaves nothing
    // in the stream.
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    x.T(v.Text(1));
    x.T(v.Text(2));
    // The codes do not run on evenly from colour to colour: 70/40/90 and 71/41/91 here, but
    // 76/45/92 for the one before the specular map.
    WriteColor(x, v, 70, 40, 90);
    WriteColor(x, v, 71, 41, 91);
    WriteMap(x, v, kDiffuseMap);
    WriteColor(x, v, 76, 45, 92);
    WriteMap(x, v, kSpecularMap);
    w.BD(v.Real(44, 0.5));
    WriteMap(x, v, kReflectionMap);
    w.BD(v.Real(140, 1));
    WriteMap(x, v, kOpacityMap);
    WriteMap(x, v, kBumpMap);
    w.BD(v.Real(145, 1));
    WriteMap(x, v, kRefractionMap);
    // From AC1021 on six more values follow, with 0 for those absent, except group 94, which has a
    // default of its own.
    if (x.atLeast(DwgVersion::R2007)) {
        w.BD(v.Real(148));
        w.BD(v.Real(149));
        w.BD(v.Real(468));
        w.BL(static_cast<std::int32_t>(v.Int(93)));
        w.BL(static_cast<std::int32_t>(v.Int(94, kDefaultChannelFlags)));
        w.BL(static_cast<std::int32_t>(v.Int(282)));
    }
    return type;
}

}  // namespace dwgio
