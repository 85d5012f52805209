// Regions, solids and bodies: their modeler data in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/dxf_caret_notation.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/common/modeler_data.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/modeler_part.h"

namespace dwgio {
namespace {

// A wire of a solid's saved wireframe; only walked over.
void SkipWire(Decoding& x) {
    DwgBitReader& r = x.d();
    r.RC();
    r.BL();
    // The colour: a short in AC1018 files and before (by layer in the surfaces' drawing).
    if (x.atLeast(DwgVersion::R2007))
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

// Binary modeler data inside the entity runs up to its end mark.
std::string BinaryModelerData(DwgBitReader& r) {
    const std::size_t start = r.position();
    const std::string rest = r.rawBytes(r.remaining() / 8);
    const std::size_t size = BinaryModelerDataSize(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
    r.seek(start + size * 8);
    return rest.substr(0, size);
}

// The text blocks of the first format, or the binary form up to its end mark.
void ReadModelerData(Decoding& x, int version, std::string& text, std::string& binary) {
    DwgBitReader& r = x.d();
    if (version == 1) {
        for (;;) {
            const std::uint32_t size = static_cast<std::uint32_t>(r.BL());
            if (size == 0) break;
            if (size > r.remaining() / 8) Fail("a solid's modeler data is damaged");
            text += r.rawBytes(size);
        }
    } else if (version == 2) {
        binary = BinaryModelerData(r);
    }
}

// The fields after the modeler data: the saved wireframe; whether a second body follows (the
// CAD program keeps one with surfaces built from others; DXF files carry only the first, and so
// does this reader); the materials of the binary form (AC1021+), and in AC1027+ files the
// revision GUID.
void ModelerTail(Decoding& x, int version, bool& hasGuid, std::string& guid) {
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
    if (!r.B() && !r.B()) {  // a second body, not empty
        std::string text, binary;
        ReadModelerData(x, r.BS(), text, binary);
    }
    if (x.atLeast(DwgVersion::R2007) && version > 1) {
        const std::uint32_t materials = static_cast<std::uint32_t>(r.BL());
        CheckCount(x, materials, 2, CountedIn::Data);
        for (std::uint32_t i = 0; i < materials; ++i) {
            r.BL();
            r.BL();
            x.H();
        }
    }
    if (!x.atLeast(DwgVersion::R2013)) return;
    hasGuid = r.B();
    const std::uint32_t major = static_cast<std::uint32_t>(r.BL());
    const std::uint16_t minor1 = static_cast<std::uint16_t>(r.BS()), minor2 = static_cast<std::uint16_t>(r.BS());
    std::uint8_t bytes[8];
    for (auto& b : bytes) b = r.RC();
    r.BL();
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", major, minor1, minor2,
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    guid = text;
}

}  // namespace

// Modeler data as DXF keeps it: the encoded text lines of the first format version in the
// entity, or the binary form in the data store, which the file's ACDSDATA section carries
// (AC1027+ files have it there; binary data inside the entity joins it).
bool ReadModelerPart(Decoding& x, bool fieldsFollow, ModelerPart& part) {
    DwgBitReader& r = x.d();
    // Where the data store holds the binary data, the entity does not say whether it has data nor
    // in which format.
    const bool inStore = x.hasDataStoreRecord;
    const bool empty = !inStore && r.B();
    part.version = inStore ? 2 : 0;
    if (!empty && !inStore) {
        r.B();
        part.version = r.BS();
        if (part.version != 1 && part.version != 2) return false;
        ReadModelerData(x, part.version, part.text, part.binary);
    }
    // Where nothing follows, the wireframe before AC1027 is left unread.
    if (fieldsFollow || x.atLeast(DwgVersion::R2013)) ModelerTail(x, part.version, part.hasGuid, part.guid);
    return fieldsFollow || !x.atLeast(DwgVersion::R2013) || x.d().remaining() < 8;
}

void WriteModelerPart(Decoding& x, const char* dxfType, ModelerPart& part) {
    if (!part.binary.empty()) x.out.more().modelerData = std::move(part.binary);
    x.WriteEntityStart(dxfType);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbModelerGeometry");
    if (part.version != 2) w.integer(70, 1);
    // Lines end at newlines; long lines continue in 3-groups.
    const std::string& data = part.text;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string::npos) end = data.size();
        std::string_view raw(data.data() + pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string encoded = odDbCaretEncoded(std::string(raw));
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
        w.integer(290, part.hasGuid ? 1 : 0);
        w.ascii(2, part.guid);
    }
}

namespace {

bool ModelerEntity(Decoding& x, const char* dxfType) {
    ModelerPart part;
    if (!ReadModelerPart(x, false, part)) return false;
    WriteModelerPart(x, dxfType, part);
    return true;
}

}  // namespace

bool DecodeRegion(Decoding& x) { return ModelerEntity(x, "REGION"); }

bool DecodeSolid3d(Decoding& x) {
    if (!ModelerEntity(x, "3DSOLID")) return false;
    if (x.atLeast(DwgVersion::R2007)) {
        x.w.ascii(100, "AcDb3dSolid");
        x.w.handle(350, x.H());
    }
    return true;
}

bool DecodeBody(Decoding& x) { return ModelerEntity(x, "BODY"); }

}  // namespace dwgio
