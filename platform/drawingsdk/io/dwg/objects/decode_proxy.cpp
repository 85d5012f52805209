#include "platform/drawingsdk/db/od_db.h"
#include "platform/drawingsdk/io/dwg/objects/database_version.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"

namespace dwgio {
namespace {

// What follows a proxy's class and version: its data bits (and their texts, AC1021+), the
// references and the graphics, written as the proxy groups of DXF.
void WriteProxy(Decoding& x, ProxyData& p) {
    const bool entity = x.out.kind == ObjectKind::Entity;
    DwgBitReader& r = x.d();
    p.data = ReadBits(r, r.remaining());
    if (x.atLeast(DwgVersion::R2007)) p.strings = ReadBits(x.s.strings, x.s.strings.remaining());
    while (x.s.handles.remaining() >= 8) {
        const DwgHandleRef ref = x.s.handles.H();
        p.references.push_back({DxfCodeOfReference(ref.code), ref.Absolute(x.s.handle)});
    }
    p.hasGraphics = entity && !x.entity.graphics.empty();
    if (p.hasGraphics) p.graphics.assign(x.entity.graphics.begin(), x.entity.graphics.end());
    if (entity)
        x.WriteEntityStart("ACAD_PROXY_ENTITY");
    else
        x.WriteObjectStart("ACAD_PROXY_OBJECT", x.out.owner());
    x.w.ascii(100, entity ? "AcDbProxyEntity" : "AcDbProxyObject");
    x.w.integer(90, entity ? kTypeProxyEntity : kTypeProxyObject);
    WriteProxyGroups(x.w, p, x.version());
}

}  // namespace

// Proxy entities and objects: the class they stand for, the version and form of their data,
// the data bits (and their texts, AC1021+) and the references, as the proxy groups of DXF.
bool DecodeProxy(Decoding& x) {
    DwgBitReader& r = x.d();
    ProxyData p;
    p.classId = r.BL();
    if (x.atLeast(DwgVersion::R2018)) {
        p.hasVersion = true;
        p.dwgVersion = static_cast<std::uint32_t>(r.BL());
        p.maintenance = static_cast<std::uint32_t>(r.BL());
    } else if (x.atLeast(DwgVersion::R2000)) {
        const auto word = static_cast<std::uint32_t>(r.BL());
        p.hasVersion = true;
        p.dwgVersion = word & 0xFFFF;
        p.maintenance = word >> 16;
    }
    if (x.atLeast(DwgVersion::R2000)) p.dxfFormat = r.B();
    WriteProxy(x, p);
    return true;
}

// An object of a class this reader does not decode holds, after the common data, what its
// class wrote, in the form of this file's version: kept as a proxy naming that version, a save
// can carry it into the versions able to hold it.
void DecodeAsProxy(Decoding& x) {
    ProxyData p;
    p.classId = x.out.type;
    p.hasVersion = true;
    p.dwgVersion = static_cast<std::uint32_t>(DatabaseVersionOf(x.version()));
    p.maintenance = x.ctx.file->maintenance;
    WriteProxy(x, p);
}

}  // namespace dwgio
