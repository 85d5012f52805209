// Surfaces in DWG bit order, written as their DXF groups: the modeler part, the isoline counts,
// then what each kind was made from.
#include "platform/drawingsdk/db/db_surface.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/modeler_part.h"
#include "platform/drawingsdk/io/dwg/objects/surface_layout.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

using namespace surface_codes;

struct SurfaceStart {
    ModelerPart modeler;
    std::int16_t u = 0, v = 0;
};

// The modeler part and the isoline counts every kind opens with.
bool ReadSurfaceStart(Decoding& x, SurfaceStart& start) {
    if (!SurfaceLayoutConfirmed(x.version()) || !ReadModelerPart(x, true, start.modeler)) return false;
    start.u = x.d().BS();
    start.v = x.d().BS();
    return true;
}

// Once the kind's fields are read: they end where the object's data does.
void WriteSurfaceStart(Decoding& x, const char* dxfType, SurfaceStart& start, const char* kindMarker) {
    if (x.d().remaining() != 0) Fail("a surface does not end where its fields do");
    using S = OdDbSurface;
    WriteModelerPart(x, dxfType, start.modeler);
    x.w.ascii(100, "AcDbSurface");
    x.w.integer(Field<S, "u_isolines">.code, start.u);
    x.w.integer(Field<S, "v_isolines">.code, start.v);
    if (kindMarker) x.w.ascii(100, kindMarker);
}

SurfaceMatrix ReadMatrix(DwgBitReader& r) {
    SurfaceMatrix m;
    for (double& v : m) v = r.BD();
    return m;
}

void WriteMatrix(DxfGroupWriter& w, int code, const SurfaceMatrix& m) {
    for (double v : m) w.real(code, v);
}

SurfaceSource ReadSource(Decoding& x) {
    DwgBitReader& r = x.d();
    SurfaceSource s;
    s.type = r.BL();
    s.bits = r.BL();
    if (s.bits < 0 || static_cast<std::size_t>(s.bits) > r.remaining()) Fail("a surface's source entity is damaged");
    s.data = r.rawBytes(static_cast<std::size_t>(s.bits) / 8);
    if (const unsigned rest = static_cast<unsigned>(s.bits % 8))
        s.data.push_back(static_cast<char>(r.bits(rest) << (8 - rest)));
    return s;
}

void WriteSource(DxfGroupWriter& w, int typeCode, const SurfaceSource& s) {
    w.integer(typeCode, s.type);
    w.integer(kSourceBits, s.bits);
    w.binary(kSourceData, reinterpret_cast<const std::uint8_t*>(s.data.data()), s.data.size());
}

// False where the options hold what the layout does not confirm.
bool ReadSweepOptions(DwgBitReader& r, SweepOptions& o) {
    o.draftAngle = r.BD();
    o.draftStart = r.BD();
    o.draftEnd = r.BD();
    o.twistAngle = r.BD();
    o.scale = r.BD();
    o.alignAngle = r.BD();
    o.solid = r.B();
    o.alignment = r.BS();
    o.pathFlags = r.BS();
    o.alignStart = r.B();
    o.bank = r.B();
    o.basePointSet = r.B();
    o.sweepTransformComputed = r.B();
    const DwgPoint3 vector = r.BD3();
    o.pathTransformComputed = r.B();
    o.sweepEntityTransform = ReadMatrix(r);
    o.pathEntityTransform = ReadMatrix(r);
    return vector.x == kSweepOptionsVector.x && vector.y == kSweepOptionsVector.y && vector.z == kSweepOptionsVector.z;
}

void WriteSweepOptions(DxfGroupWriter& w, const SweepOptions& o) {
    w.real(kDraftAngle, o.draftAngle);
    w.real(kDraftStart, o.draftStart);
    w.real(kDraftEnd, o.draftEnd);
    w.real(kTwistAngle, o.twistAngle);
    w.real(kScale, o.scale);
    w.real(kAlignAngle, o.alignAngle);
    WriteMatrix(w, kSweepEntityTransform, o.sweepEntityTransform);
    WriteMatrix(w, kPathEntityTransform, o.pathEntityTransform);
    w.integer(kSolid, o.solid);
    w.integer(kAlignment, o.alignment);
    w.integer(kPathFlags, o.pathFlags);
    w.integer(kAlignStart, o.alignStart);
    w.integer(kBank, o.bank);
    w.integer(kBasePointSet, o.basePointSet);
    w.integer(kSweepTransformComputed, o.sweepTransformComputed);
    w.integer(kPathTransformComputed, o.pathTransformComputed);
    WritePoint(w, kTwistReference, o.twistReference);
}

}  // namespace

bool DecodeExtrudedSurface(Decoding& x) {
    SurfaceStart start;
    if (!ReadSurfaceStart(x, start)) return false;
    DwgBitReader& r = x.d();
    SweepOptions options;
    if (!ReadSweepOptions(r, options)) return false;
    const DwgPoint3 sweep = r.BD3();
    const SurfaceMatrix transform = ReadMatrix(r);
    const SurfaceSource profile = ReadSource(x);
    WriteSurfaceStart(x, "EXTRUDEDSURFACE", start, "AcDbExtrudedSurface");
    DxfGroupWriter& w = x.w;
    WriteSource(w, kSourceType, profile);
    WritePoint(w, kSweepVector, sweep);
    WriteMatrix(w, kExtrudeTransform, transform);
    WriteSweepOptions(w, options);
    return true;
}

bool DecodeSweptSurface(Decoding& x) {
    SurfaceStart start;
    if (!ReadSurfaceStart(x, start)) return false;
    DwgBitReader& r = x.d();
    SweepOptions options;
    if (!ReadSweepOptions(r, options)) return false;
    const SurfaceMatrix sweepTransform = ReadMatrix(r), pathTransform = ReadMatrix(r);
    const SurfaceSource profile = ReadSource(x);
    const SurfaceSource path = ReadSource(x);
    WriteSurfaceStart(x, "SWEPTSURFACE", start, "AcDbSweptSurface");
    DxfGroupWriter& w = x.w;
    WriteSource(w, kSourceType, profile);
    WriteSource(w, kPathType, path);
    WriteMatrix(w, kSweepTransform, sweepTransform);
    WriteMatrix(w, kPathTransform, pathTransform);
    WriteSweepOptions(w, options);
    return true;
}

// Cross sections only: the drawings that confirm the layout have neither guides nor a path, and
// give the count of guides and a flag before them as 0.
bool DecodeLoftedSurface(Decoding& x) {
    SurfaceStart start;
    if (!ReadSurfaceStart(x, start)) return false;
    DwgBitReader& r = x.d();
    const SurfaceMatrix transform = ReadMatrix(r);
    const std::uint32_t sections = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, sections, 4, CountedIn::Data);
    const std::int16_t normal = r.BS();
    if (r.B()) return false;
    double draft[4];
    for (double& d : draft) d = r.BD();
    bool flags[kLoftFlags];
    for (bool& f : flags) f = r.B();
    if (r.BL() != 0) return false;
    std::vector<SurfaceSource> crossSections;
    for (std::uint32_t i = 0; i < sections; ++i) crossSections.push_back(ReadSource(x));
    WriteSurfaceStart(x, "LOFTEDSURFACE", start, "AcDbLoftedSurface");
    DxfGroupWriter& w = x.w;
    WriteMatrix(w, kLoftTransform, transform);
    for (const SurfaceSource& s : crossSections) WriteSource(w, kSourceType, s);
    w.integer(kLoftNormal, normal);
    for (int i = 0; i < 4; ++i) w.real(kLoftDrafts[i], draft[i]);
    for (int i = 0; i < kLoftFlags; ++i) w.integer(kFirstLoftFlag + i, flags[i]);
    return true;
}

bool DecodePlaneSurface(Decoding& x) {
    SurfaceStart start;
    if (!ReadSurfaceStart(x, start)) return false;
    WriteSurfaceStart(x, "PLANESURFACE", start, nullptr);
    return true;
}

bool DecodeRevolvedSurface(Decoding& x) {
    SurfaceStart start;
    if (!ReadSurfaceStart(x, start)) return false;
    DwgBitReader& r = x.d();
    double draft[4];
    for (double& d : draft) d = r.BD();
    const bool solid = r.B(), closeToAxis = r.B();
    const DwgPoint3 axisPoint = r.BD3(), axisVector = r.BD3();
    const double angle = r.BD(), startAngle = r.BD();
    const SurfaceMatrix transform = ReadMatrix(r);
    const SurfaceSource profile = ReadSource(x);
    WriteSurfaceStart(x, "REVOLVEDSURFACE", start, "AcDbRevolvedSurface");
    DxfGroupWriter& w = x.w;
    WriteSource(w, kSourceType, profile);
    WritePoint(w, kAxisPoint, axisPoint);
    WritePoint(w, kAxisVector, axisVector);
    w.real(kRevolveAngle, angle);
    w.real(kStartAngle, startAngle);
    WriteMatrix(w, kRevolveTransform, transform);
    for (int i = 0; i < 4; ++i) w.real(kRevolveDrafts[i], draft[i]);
    w.integer(kRevolveSolid, solid);
    w.integer(kCloseToAxis, closeToAxis);
    return true;
}

}  // namespace dwgio
