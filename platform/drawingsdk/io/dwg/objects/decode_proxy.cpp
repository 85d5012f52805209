#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"

namespace dwgio {

// Proxy entities and objects: the class they stand for, the version and form of their data,
// the data bits (and their texts, AC1021+) and the references, as the proxy groups of DXF.
bool DecodeProxy(Decoding& x) {
    const bool entity = x.out.type == kTypeProxyEntity;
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
    p.data = ReadBits(r, r.remaining());
    if (x.atLeast(DwgVersion::R2007)) p.strings = ReadBits(x.s.strings, x.s.strings.remaining());
    while (x.s.handles.remaining() >= 8) {
        const DwgHandleRef ref = x.s.handles.H();
        p.references.push_back({DxfCodeOfReference(ref.code), ref.Absolute(x.out.handle)});
    }
    p.hasGraphics = entity && !x.entity.graphics.empty();
    if (p.hasGraphics) p.graphics.assign(x.entity.graphics.begin(), x.entity.graphics.end());
    if (entity)
        x.WriteEntityStart("ACAD_PROXY_ENTITY");
    else
        x.WriteObjectStart("ACAD_PROXY_OBJECT", x.out.owner);
    x.w.ascii(100, entity ? "AcDbProxyEntity" : "AcDbProxyObject");
    x.w.integer(90, x.out.type);
    WriteProxyGroups(x.w, p, x.version());
    return true;
}

}  // namespace dwgio
