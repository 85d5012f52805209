// Geographic locations in DWG bit order, written as their DXF groups.
#include <vector>

#include "platform/drawingsdk/db/dxf_caret_notation.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/geodata_layout.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

// Turns a geographic location object into DXF groups in two passes: every field is first read into
// locals in stream order, then written in DXF order. Output starts only after the version, both
// mesh counts and the end of the data have been checked, so returning false leaves nothing written
// here. The reads depend on one another's position, so none can be moved or skipped.
bool DecodeGeoData(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t version = r.BL();
    // Nothing but data bits is read yet: an object of another form is kept whole.
    if (version != kGeoDataVersion) return false;
    const std::uint64_t hostBlock = x.H();
    const std::int16_t coordinateType = r.BS();
    const DwgPoint3 design = r.BD3(), reference = r.BD3();
    const double horizontalScale = r.BD();
    const std::int32_t horizontalUnits = r.BL();
    const double verticalScale = r.BD();
    const std::int32_t verticalUnits = r.BL();
    const DwgPoint3 up = r.BD3();
    const DwgPoint2 north = r.RD2();
    const std::int32_t scaleEstimation = r.BL();
    const double userScale = r.BD();
    const bool seaLevelCorrection = r.B();
    const double seaLevelElevation = r.BD(), projectionRadius = r.BD();
    const std::wstring definition = x.T(), geoRss = x.T();
    const std::wstring observedFrom = x.T(), observedTo = x.T(), observedCoverage = x.T();
    const std::int32_t points = r.BL();
    if (points < 0) Fail("a geographic mesh's point count is damaged");
    // Checked before the vector is sized from it. One mesh point takes 256 bits: two 2D points,
    // each of two 64-bit raw doubles.
    CheckCount(x, static_cast<std::uint64_t>(points), 256, CountedIn::Data);
    std::vector<DwgPoint2> mesh(static_cast<std::size_t>(points) * 2);
    for (DwgPoint2& p : mesh) p = r.RD2();
    const std::int32_t faces = r.BL();
    if (faces < 0) Fail("a geographic mesh's face count is damaged");
    // A face is three BL values of at least 2 bits each, hence 6 bits as the smallest size.
    CheckCount(x, static_cast<std::uint64_t>(faces), 6, CountedIn::Data);
    std::vector<std::int32_t> corners(static_cast<std::size_t>(faces) * 3);
    for (std::int32_t& c : corners) c = r.BL();
    // Leftover bits mean that some field above was read at the wrong place or width, so the values
    // can't be relied on.
    if (r.remaining() != 0) Fail("geographic data does not end where its fields do");

    x.WriteObjectStart("GEODATA", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbGeoData");
    w.integer(90, version);
    w.handle(330, hostBlock);
    w.integer(70, coordinateType);
    WritePoint(w, 10, design);
    WritePoint(w, 11, reference);
    w.real(40, horizontalScale);
    w.integer(91, horizontalUnits);
    w.real(41, verticalScale);
    w.integer(92, verticalUnits);
    WritePoint(w, 210, up);
    w.point2(12, north.x, north.y);
    w.integer(95, scaleEstimation);
    w.real(141, userScale);
    w.integer(294, seaLevelCorrection ? 1 : 0);
    w.real(142, seaLevelElevation);
    w.real(143, projectionRadius);
    // Encoded before it is split, because caret notation can lengthen the text and the chunk limit
    // applies to what is written.
    const std::wstring caret = odDbCaretEncoded(definition);
    std::size_t at = 0;
    // The strict comparison keeps a final piece for the last code: a text of exactly two chunks
    // gives one chunk group here and one full last group. An empty text still gets its last group.
    for (; caret.size() - at > kGeoDataDefinitionChunk; at += kGeoDataDefinitionChunk)
        w.text(kGeoDataDefinitionChunkCode, std::wstring_view(caret).substr(at, kGeoDataDefinitionChunk));
    w.text(kGeoDataDefinitionLastCode, std::wstring_view(caret).substr(at));
    w.text(302, geoRss);
    w.text(305, observedFrom);
    w.text(306, observedTo);
    w.text(307, observedCoverage);
    w.integer(93, points);
    // Each step takes the pair read for one point, so 3 points give 6 entries and i runs 0, 2, 4.
    for (std::size_t i = 0; i < mesh.size(); i += 2) {
        w.point2(13, mesh[i].x, mesh[i].y);
        w.point2(14, mesh[i + 1].x, mesh[i + 1].y);
    }
    w.integer(96, faces);
    for (std::size_t i = 0; i < corners.size(); i += 3) {
        w.integer(97, corners[i]);
        w.integer(98, corners[i + 1]);
        w.integer(99, corners[i + 2]);
    }
    return true;
}

}  // namespace dwgio
