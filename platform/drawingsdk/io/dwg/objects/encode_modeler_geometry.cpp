// Regions, solids and bodies: their modeler data in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/dxf_caret_notation.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/modeler_part.h"

namespace dwgio {
namespace {

// The revision GUID of AC1027+ modeler entities: "{8-4-4-4-12}" hex digits.
void RevisionGuid(DwgBitWriter& w, const std::wstring& guid) {
    std::uint8_t bytes[16] = {};
    std::size_t n = 0;
    for (std::size_t i = 0; i < guid.size() && n < 32; ++i) {
        const wchar_t c = guid[i];
        int v = -1;
        if (c >= L'0' && c <= L'9')
            v = c - L'0';
        else if (c >= L'a' && c <= L'f')
            v = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            v = c - L'A' + 10;
        if (v < 0) continue;
        bytes[n / 2] = static_cast<std::uint8_t>(bytes[n / 2] << 4 | v);
        ++n;
    }
    w.BL(static_cast<std::int32_t>(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                   std::uint32_t(bytes[2]) << 8 | bytes[3]));
    w.BS(static_cast<std::int16_t>(bytes[4] << 8 | bytes[5]));
    w.BS(static_cast<std::int16_t>(bytes[6] << 8 | bytes[7]));
    for (int i = 8; i < 16; ++i) w.RC(bytes[i]);
    w.BL(0);
}

}  // namespace

// The text lines of the first modeler format (a line in group 1 continues in 3-groups) inside
// the entity; in AC1027+ files the binary form lives in the data store, and the entity only says
// so; earlier files carry binary data inside the entity (second format) or as text. The saved
// wireframe is left for the reader to rebuild.
void EncodeModelerPart(Encoding& x) {
    const GroupView m = x.g.Subclass("AcDbModelerGeometry");
    std::string data, line;
    bool open = false;
    for (const CapturedGroup* g = m.begin(); g != m.end(); ++g) {
        if (g->code != 1 && g->code != 3) continue;
        if (g->code == 1 && open) data += odDbCaretDecoded(line) + '\n', line.clear();
        line += g->text;
        open = true;
    }
    if (open) data += odDbCaretDecoded(line) + '\n';
    // Data in the data store (AC1027+) is marked by the object header's bit alone: the entity then
    // leaves out whether it has data and in which format.
    const bool inStore = x.ctx.dataStoreHandles.count(x.handle) != 0;
    int version = inStore ? 2 : !data.empty() ? 1 : 0;
    std::string_view carried = data;
    if (version == 0) {
        if (auto it = x.ctx.modelerData.find(x.handle); it != x.ctx.modelerData.end()) {
            version = it->second.first;
            carried = it->second.second;
        }
    }
    DwgBitWriter& w = x.d();
    if (!inStore) {
        w.B(version == 0);
        if (version != 0) {
            w.B(false);
            w.BS(static_cast<std::int16_t>(version));
        }
        if (version == 1) {
            w.BL(static_cast<std::int32_t>(carried.size()));
            w.rawBytes(carried.data(), carried.size());
            w.BL(0);
        } else if (version == 2) {
            w.rawBytes(carried.data(), carried.size());
        }
    }
    // No wireframe (the reader rebuilds it), no second body.
    w.B(false);
    w.B(true);
    if (version > 1 && x.atLeast(DwgVersion::R2007)) w.BL(0);  // no materials
    if (x.atLeast(DwgVersion::R2013)) {
        w.B(m.Int(290) != 0);
        RevisionGuid(w, m.Text(2));
    }
}

std::uint16_t EncodeRegion(Encoding& x, std::uint16_t type) {
    EncodeModelerPart(x);
    return type;
}

std::uint16_t EncodeSolid3d(Encoding& x, std::uint16_t type) {
    EncodeModelerPart(x);
    if (x.atLeast(DwgVersion::R2007)) x.H(5, x.g.Subclass("AcDb3dSolid").Handle(350));
    return type;
}

std::uint16_t EncodeBody(Encoding& x, std::uint16_t type) {
    EncodeModelerPart(x);
    return type;
}

}  // namespace dwgio
