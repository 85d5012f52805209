#include "platform/drawingsdk/db/od_db.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"

namespace dwgio {

// Proxies go out as the format stores proxies: their data unchanged with the version it says.
// Left out (0) where the file cannot hold them: data given as DXF groups (DWG holds such data in
// a binary form of its own), texts kept apart (AC1021+ data) in an earlier file, a class the
// classes section lacks, or damaged data.
std::uint16_t EncodeProxy(Encoding& x, std::uint16_t type) {
    const bool entity = type == kTypeProxyEntity;
    ProxyData p;
    std::string why;
    if (!ProxyDataOf(x.g.Subclass(entity ? "AcDbProxyEntity" : "AcDbProxyObject"), p, why)) return 0;
    if (p.dxfFormat && p.data.bits == 0 && p.strings.bits == 0) return 0;
    // Version 0 marks a whole object kept as read from a DWG file: only its own version holds it.
    if ((p.hasVersion && p.dwgVersion == 0) || (p.strings.bits != 0 && !x.atLeast(DwgVersion::R2007))) return 0;
    if (p.classId < 500 || static_cast<std::size_t>(p.classId) - 500 >= x.ctx.classCount) return 0;
    // R13 and R14 files did not record the version: their proxies hold R14 data.
    if (!p.hasVersion) p.dwgVersion = OdDb::vAC14;

    if (!entity) x.ObjectHeader();
    DwgBitWriter& w = x.d();
    w.BL(p.classId);
    if (x.atLeast(DwgVersion::R2018)) {
        w.BL(static_cast<std::int32_t>(p.dwgVersion));
        w.BL(static_cast<std::int32_t>(p.maintenance));
    } else {
        w.BL(static_cast<std::int32_t>(p.dwgVersion | p.maintenance << 16));
    }
    w.B(p.dxfFormat);
    WriteBits(w, p.data);
    if (p.strings.bits != 0) WriteBits(x.s.strings, p.strings);
    for (const auto& [code, handle] : p.references) x.H(ReferenceOfDxfCode(code), handle);
    return type;
}

}  // namespace dwgio
