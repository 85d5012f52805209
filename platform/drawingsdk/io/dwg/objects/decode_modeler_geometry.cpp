// Regions, solids and bodies: their modeler data in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/common/modeler_data.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

// A wire of a solid's saved wireframe; only walked over.
void SkipWire(Decoding& x) {
    DwgBitReader& r = x.d();
    r.RC();
    r.BL();
    if (x.atLeast(DwgVersion::R2004))
        r.BL();
    else
        r.BS();
    r.BL();
    const std::uint32_t points = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, points, 6, CountedIn::Data);
    for (std::uint32_t i = 0; i < points; ++i) r.BD3();
    if (r.B()) {
        for (int k = 0; k < 5; ++k) r.BD3();
        r.B();
        r.B();
        r.B();
    }
}

void SkipWires(Decoding& x) {
    const std::uint32_t count = static_cast<std::uint32_t>(x.d().BL());
    CheckCount(x, count, 16, CountedIn::Data);
    for (std::uint32_t i = 0; i < count; ++i) SkipWire(x);
}

// The fields after the modeler data of AC1027+ files, which end with the revision GUID.
// Returns false where they do not add up (the entity is then kept as data).
bool ModelerRevision(Decoding& x, int version, bool& hasGuid, std::string& guid) {
    DwgBitReader& r = x.d();
    if (r.B()) {  // the wireframe saved with the solid
        if (r.B()) r.BD3();
        r.BL();
        if (r.B()) {
            SkipWires(x);
            const std::uint32_t silhouettes = static_cast<std::uint32_t>(r.BL());
            CheckCount(x, silhouettes, 16, CountedIn::Data);
            for (std::uint32_t i = 0; i < silhouettes; ++i) {
                r.BL();
                r.BD3();
                r.BD3();
                r.BD3();
                r.B();
                if (r.B()) SkipWires(x);
            }
        }
    }
    r.B();
    if (version > 1) {
        const std::uint32_t materials = static_cast<std::uint32_t>(r.BL());
        CheckCount(x, materials, 2, CountedIn::Data);
        for (std::uint32_t i = 0; i < materials; ++i) {
            r.BL();
            r.BL();
            x.H();
        }
    }
    hasGuid = r.B();
    const std::uint32_t major = static_cast<std::uint32_t>(r.BL());
    const std::uint16_t minor1 = static_cast<std::uint16_t>(r.BS()), minor2 = static_cast<std::uint16_t>(r.BS());
    std::uint8_t bytes[8];
    for (auto& b : bytes) b = r.RC();
    r.BL();
    if (r.remaining() >= 8) return false;
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", major, minor1, minor2,
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    guid = text;
    return true;
}

// Binary modeler data inside the entity runs up to its end mark.
std::string BinaryModelerData(DwgBitReader& r) {
    const std::size_t start = r.position();
    const std::string rest = r.rawBytes(r.remaining() / 8);
    const std::size_t size = BinaryModelerDataSize(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
    r.seek(start + size * 8);
    return rest.substr(0, size);
}

// Modeler data of REGION, 3DSOLID and BODY as DXF keeps it: the encoded text lines of the first
// format version in the entity, or the binary form in the data store, which the file's ACDSDATA
// section carries (AC1027+ files have it there; binary data inside the entity joins it).
bool ModelerGeometry(Decoding& x, const char* dxfType) {
    DwgBitReader& r = x.d();
    // Where the data store holds the binary data, the entity does not say whether it has data nor
    // in which format.
    const bool inStore = x.hasDataStoreRecord;
    const bool empty = !inStore && r.B();
    int version = inStore ? 2 : 0;
    std::string data;
    if (!empty && !inStore) {
        r.B();
        version = r.BS();
        if (version == 1) {
            for (;;) {
                const std::uint32_t size = static_cast<std::uint32_t>(r.BL());
                if (size == 0) break;
                if (size > r.remaining() / 8) Fail("a solid's modeler data is damaged");
                data += r.rawBytes(size);
            }
        } else if (version == 2) {
            x.out.more().modelerData = BinaryModelerData(r);
        } else {
            return false;
        }
    }
    bool hasGuid = false;
    std::string guid;
    if (x.atLeast(DwgVersion::R2013) && !ModelerRevision(x, version, hasGuid, guid)) return false;
    x.WriteEntityStart(dxfType);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbModelerGeometry");
    if (version != 2) w.integer(70, 1);
    // Lines end at newlines; long lines continue in 3-groups.
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string::npos) end = data.size();
        std::string_view raw(data.data() + pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string encoded = CaretEncoded(std::string(raw));
        std::string_view line(encoded);
        int code = 1;
        do {
            std::size_t chunk = std::min<std::size_t>(line.size(), 255);
            if (chunk < line.size() && chunk > 1 && line[chunk - 1] == '^') --chunk;  // keep escapes whole
            w.ascii(code, line.substr(0, chunk));
            line.remove_prefix(chunk);
            code = 3;
        } while (!line.empty());
        pos = end + 1;
    }
    if (x.atLeast(DwgVersion::R2013)) {
        w.integer(290, hasGuid ? 1 : 0);
        w.ascii(2, guid);
    }
    if (x.atLeast(DwgVersion::R2007) && std::string_view(dxfType) == "3DSOLID") {
        w.ascii(100, "AcDb3dSolid");
        w.handle(350, x.H());
    }
    return true;
}

}  // namespace

bool DecodeRegion(Decoding& x) { return ModelerGeometry(x, "REGION"); }

bool DecodeSolid3d(Decoding& x) { return ModelerGeometry(x, "3DSOLID"); }

bool DecodeBody(Decoding& x) { return ModelerGeometry(x, "BODY"); }

}  // namespace dwgio
