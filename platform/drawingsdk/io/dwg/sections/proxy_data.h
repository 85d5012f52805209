#pragma once
// The data a proxy entity or object carries (its class, the version its data was written in, the
// data bits, texts and references) as DXF groups hold it, and its bit-exact copies to and from
// the object streams.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/objects/dwg_types.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"

namespace dwgio {


struct ProxyBits {
    std::string bytes;  // packed, the first bit in the high bit of the first byte
    std::size_t bits = 0;
    bool operator==(const ProxyBits&) const = default;
};

struct ProxyData {
    std::int32_t classId = 0;
    bool hasVersion = false;       // R14 DXF files do not say which version the data has
    std::uint32_t dwgVersion = 0;  // as OdDb::DwgVersion numbers it
    std::uint32_t maintenance = 0;
    bool dxfFormat = false;  // the data are DXF groups, not DWG bits
    bool hasGraphics = false;
    std::string graphics;
    ProxyBits data, strings;                                // strings: the texts of AC1021+ data, kept apart
    std::vector<std::pair<int, std::uint64_t>> references;  // DXF code (330 to 360), handle
    bool operator==(const ProxyData&) const = default;
};

// The proxy subclass of an entity's or object's groups. Returns false with `why` where they do
// not hold a proxy's data whole (counts beyond the bytes given).
bool ProxyDataOf(const GroupView& proxy, ProxyData& out, std::string& why);
// The groups after the proxy subclass marker, as a file of `version` lists them.
void WriteProxyGroups(DxfGroupWriter& w, const ProxyData& proxy, DwgVersion version);

// DWG reference codes (2 soft owner, 3 hard owner, 4 soft pointer, 5 hard pointer) and their
// DXF group codes.
int DxfCodeOfReference(std::uint8_t dwgCode);
std::uint8_t ReferenceOfDxfCode(int dxfCode);

// `count` bits from the reader's position.
ProxyBits ReadBits(DwgBitReader& r, std::size_t count);
void WriteBits(DwgBitWriter& w, const ProxyBits& bits);

}  // namespace dwgio
