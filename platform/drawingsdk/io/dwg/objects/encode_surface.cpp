// Surfaces in DWG bit order, taken from their DXF groups: the modeler part, the isoline counts,
// then what each kind was made from.
#include "platform/drawingsdk/db/db_surface.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/group_cursor.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/modeler_part.h"
#include "platform/drawingsdk/io/dwg/objects/surface_layout.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

using namespace surface_codes;

// The modeler part and the isoline counts every kind opens with; false where the kind's groups
// are missing (a surface kept as data) or the version's layout is not known.
bool WriteSurfaceStart(Encoding& x, const char* kindMarker) {
    const GroupView surface = x.g.Subclass("AcDbSurface");
    // Plane surfaces pass a null marker, so for them the AcDbSurface groups are enough.
    if (surface.empty() || (kindMarker && x.g.Subclass(kindMarker).empty()) || !SurfaceLayoutConfirmed(x.version()))
        return false;
    using S = OdDbSurface;
    // Nothing is written before this point, so a false return leaves the streams as they were.
    EncodeModelerPart(x);
    x.d().BS(static_cast<std::int16_t>(surface.Int(Field<S, "u_isolines">)));
    x.d().BS(static_cast<std::int16_t>(surface.Int(Field<S, "v_isolines">)));
    return true;
}

// The three reads run in x, y, z order with codes 10 apart, so code 10 reads 10, 20 and 30.
DwgPoint3 TakePoint(GroupCursor& c, int code) {
    const double px = c.Real(code), py = c.Real(code + 10), pz = c.Real(code + 20);
    return {px, py, pz};
}

// Sixteen groups of the code; an absent matrix is the identity.
SurfaceMatrix TakeMatrix(GroupCursor& c, int code) {
    SurfaceMatrix m{};
    // Every fifth entry is on the diagonal of a 4x4 matrix: 0, 5, 10 and 15.
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = c.Real(code, i % 5 == 0 ? 1 : 0);
    return m;
}

void WriteMatrix(DwgBitWriter& w, const SurfaceMatrix& m) {
    for (double v : m) w.BD(v);
}

// A source entity's type, bit count and bits (the bits in as many 310-groups as follow).
bool TakeSource(GroupCursor& c, int typeCode, SurfaceSource& s) {
    // A false here leaves s untouched. The loft encoder relies on it to end its list of sections.
    if (!c.Next(typeCode)) return false;
    s.type = c.Int(typeCode);
    s.bits = c.Int(kSourceBits);
    while (const CapturedGroup* g = c.Take(kSourceData)) s.data += g->text;
    // The sign is tested first because the cast would turn a negative count into a huge one. The
    // last byte may be partly used: 13 bits pass with 2 bytes and fail with 1.
    return s.bits >= 0 && static_cast<std::size_t>(s.bits) <= s.data.size() * 8;
}

// Takes a source that TakeSource has accepted, since the bits are read here without checking that
// the data holds them.
void WriteSource(DwgBitWriter& w, const SurfaceSource& s) {
    w.BL(s.type);
    w.BL(s.bits);
    w.rawBytes(s.data.data(), static_cast<std::size_t>(s.bits) / 8);
    // The leftover bits are the high ones of the next byte, moved down for the writer. With 13
    // bits, one byte goes out whole and rest is 5, so the second byte is shifted right by 3. With
    // a multiple of 8 there is no further byte to read.
    if (const unsigned rest = static_cast<unsigned>(s.bits % 8))
        w.bits(static_cast<std::uint8_t>(s.data[static_cast<std::size_t>(s.bits) / 8]) >> (8 - rest), rest);
}

SweepOptions TakeSweepOptions(GroupCursor& c) {
    SweepOptions o;
    o.draftAngle = c.Real(kDraftAngle);
    o.draftStart = c.Real(kDraftStart);
    o.draftEnd = c.Real(kDraftEnd);
    o.twistAngle = c.Real(kTwistAngle);
    // A missing scale must leave the sweep at its own size, hence 1.
    o.scale = c.Real(kScale, 1);
    o.alignAngle = c.Real(kAlignAngle);
    o.sweepEntityTransform = TakeMatrix(c, kSweepEntityTransform);
    o.pathEntityTransform = TakeMatrix(c, kPathEntityTransform);
    o.solid = c.Int(kSolid) != 0;
    o.alignment = static_cast<std::int16_t>(c.Int(kAlignment));
    o.pathFlags = static_cast<std::int16_t>(c.Int(kPathFlags));
    o.alignStart = c.Int(kAlignStart) != 0;
    o.bank = c.Int(kBank) != 0;
    o.basePointSet = c.Int(kBasePointSet) != 0;
    o.sweepTransformComputed = c.Int(kSweepTransformComputed) != 0;
    o.pathTransformComputed = c.Int(kPathTransformComputed) != 0;
    // Read only so that TwistReferenceKnown can test it; WriteSweepOptions does not write it.
    o.twistReference = TakePoint(c, kTwistReference);
    return o;
}

// Only the twist reference of the drawings that confirm the layout is known in its DWG form.
bool TwistReferenceKnown(const SweepOptions& o) {
    // The comparison is exact: a component of 0.001 is enough to make the extruded and swept
    // encoders return 0.
    return o.twistReference.x == 0 && o.twistReference.y == 0 && o.twistReference.z == 0;
}

// The order differs from that of TakeSweepOptions: both matrices move to the end, and a constant
// vector sits between the two transform flags.
void WriteSweepOptions(DwgBitWriter& w, const SweepOptions& o) {
    for (double v : {o.draftAngle, o.draftStart, o.draftEnd, o.twistAngle, o.scale, o.alignAngle}) w.BD(v);
    w.B(o.solid);
    w.BS(o.alignment);
    w.BS(o.pathFlags);
    w.B(o.alignStart);
    w.B(o.bank);
    w.B(o.basePointSet);
    w.B(o.sweepTransformComputed);
    // This constant is written whatever twistReference holds, so callers test TwistReferenceKnown
    // first.
    w.BD3(kSweepOptionsVector);
    w.B(o.pathTransformComputed);
    WriteMatrix(w, o.sweepEntityTransform);
    WriteMatrix(w, o.pathEntityTransform);
}

}  // namespace

std::uint16_t EncodeExtrudedSurface(Encoding& x, std::uint16_t type) {
    // The groups are read into locals before anything is written, because the two orders differ:
    // the profile is read first but written last.
    GroupCursor c(x.g.Subclass("AcDbExtrudedSurface"));
    SurfaceSource profile;
    if (!TakeSource(c, kSourceType, profile)) return 0;
    const DwgPoint3 sweep = TakePoint(c, kSweepVector);
    const SurfaceMatrix transform = TakeMatrix(c, kExtrudeTransform);
    const SweepOptions options = TakeSweepOptions(c);
    // WriteSurfaceStart must be the last test, as it writes when it succeeds; a refusal after it
    // would leave part of a surface in the streams.
    if (!TwistReferenceKnown(options) || !WriteSurfaceStart(x, "AcDbExtrudedSurface")) return 0;
    DwgBitWriter& w = x.d();
    WriteSweepOptions(w, options);
    w.BD3(sweep);
    WriteMatrix(w, transform);
    WriteSource(w, profile);
    return type;
}

std::uint16_t EncodeSweptSurface(Encoding& x, std::uint16_t type) {
    GroupCursor c(x.g.Subclass("AcDbSweptSurface"));
    SurfaceSource profile, path;
    // Both sources are required, and they are told apart by their type codes; a profile without a
    // path is refused.
    if (!TakeSource(c, kSourceType, profile) || !TakeSource(c, kPathType, path)) return 0;
    const SurfaceMatrix sweepTransform = TakeMatrix(c, kSweepTransform), pathTransform = TakeMatrix(c, kPathTransform);
    const SweepOptions options = TakeSweepOptions(c);
    if (!TwistReferenceKnown(options) || !WriteSurfaceStart(x, "AcDbSweptSurface")) return 0;
    DwgBitWriter& w = x.d();
    WriteSweepOptions(w, options);
    WriteMatrix(w, sweepTransform);
    WriteMatrix(w, pathTransform);
    WriteSource(w, profile);
    WriteSource(w, path);
    return type;
}

std::uint16_t EncodeLoftedSurface(Encoding& x, std::uint16_t type) {
    GroupCursor c(x.g.Subclass("AcDbLoftedSurface"));
    const SurfaceMatrix transform = TakeMatrix(c, kLoftTransform);
    std::vector<SurfaceSource> sections;
    // Clearing s between rounds matters because TakeSource appends to its data: without it the
    // second section would begin with the bits of the first. The loop also stops at a section
    // whose bits fall short of its count.
    for (SurfaceSource s; TakeSource(c, kSourceType, s); s = {}) sections.push_back(s);
    // A loft without sections, or without the normal setting after them, is refused while the
    // streams are still untouched.
    if (sections.empty() || !c.Next(kLoftNormal)) return 0;
    const std::int16_t normal = static_cast<std::int16_t>(c.Int(kLoftNormal));
    double draft[4];
    for (int i = 0; i < 4; ++i) draft[i] = c.Real(kLoftDrafts[i]);
    bool flags[kLoftFlags];
    for (int i = 0; i < kLoftFlags; ++i) flags[i] = c.Int(kFirstLoftFlag + i) != 0;
    if (!WriteSurfaceStart(x, "AcDbLoftedSurface")) return 0;
    DwgBitWriter& w = x.d();
    WriteMatrix(w, transform);
    // Only the count goes here; the sections themselves follow at the very end, after the drafts
    // and flags.
    w.BL(static_cast<std::int32_t>(sections.size()));
    w.BS(normal);
    w.B(false);
    for (double d : draft) w.BD(d);
    for (bool f : flags) w.B(f);
    w.BL(0);  // no guides
    for (const SurfaceSource& s : sections) WriteSource(w, s);
    return type;
}

// Nothing follows the shared start for this kind, so its success alone decides the result.
std::uint16_t EncodePlaneSurface(Encoding& x, std::uint16_t type) { return WriteSurfaceStart(x, nullptr) ? type : 0; }

std::uint16_t EncodeRevolvedSurface(Encoding& x, std::uint16_t type) {
    GroupCursor c(x.g.Subclass("AcDbRevolvedSurface"));
    SurfaceSource profile;
    if (!TakeSource(c, kSourceType, profile)) return 0;
    // The axis point has to be read before the vector, and separate declarators are evaluated from
    // left to right.
    const DwgPoint3 axisPoint = TakePoint(c, kAxisPoint), axisVector = TakePoint(c, kAxisVector);
    const double angle = c.Real(kRevolveAngle), startAngle = c.Real(kStartAngle);
    const SurfaceMatrix transform = TakeMatrix(c, kRevolveTransform);
    double draft[4];
    for (int i = 0; i < 4; ++i) draft[i] = c.Real(kRevolveDrafts[i]);
    const bool solid = c.Int(kRevolveSolid) != 0, closeToAxis = c.Int(kCloseToAxis) != 0;
    // All the groups have been read by now, so the modeler part and isoline counts can go out
    // ahead of the revolve fields, with the profile last.
    if (!WriteSurfaceStart(x, "AcDbRevolvedSurface")) return 0;
    DwgBitWriter& w = x.d();
    for (double d : draft) w.BD(d);
    w.B(solid);
    w.B(closeToAxis);
    w.BD3(axisPoint);
    w.BD3(axisVector);
    w.BD(angle);
    w.BD(startAngle);
    WriteMatrix(w, transform);
    WriteSource(w, profile);
    return type;
}

}  // namespace dwgio
