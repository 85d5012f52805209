/*
 * Moves proxy data between DXF groups and bit streams by way of ProxyData. ProxyDataOf gathers the
 * binary groups behind the size group that announces them and trims them to that size;
 * WriteProxyGroups lists each size ahead of its bytes, because the reading depends on that order.
 * ReadBits and WriteBits copy runs of bits packed from the high bit, the form the trimmed groups
 * also have, so values from either source can be compared.
 */
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"

namespace dwgio {
namespace {

// A size group and the binary groups after it: the size says how much of them is the value.
bool Trim(std::string& bytes, std::int64_t size, std::size_t unit, const char* what, std::string& why) {
    // `size` counts bytes with a unit of 1 and bits with a unit of 8. The sign is tested before
    // the cast, which would turn a negative size into a huge one.
    if (size < 0 || static_cast<std::uint64_t>(size) > bytes.size() * unit) {
        why = std::string("its ") + what + " is shorter than its size says";
        return false;
    }
    bytes.resize((static_cast<std::size_t>(size) + unit - 1) / unit);
    // Bits past the count are not data: cleared, so that copies compare equal.
    if (const std::size_t used = static_cast<std::size_t>(size) % unit; unit == 8 && used != 0) {
        // 13 bits take two bytes with 5 used in the last: 0xFF00 >> 5 has the low byte 0xF8, which
        // keeps the top five.
        bytes.back() = static_cast<char>(static_cast<std::uint8_t>(bytes.back()) & (0xFF00 >> used));
    }
    return true;
}

}  // namespace

bool ProxyDataOf(const GroupView& proxy, ProxyData& out, std::string& why) {
    out = {};
    // The last size group seen decides where binary groups go; those met with no matching size are
    // ignored.
    enum class Into { None, Graphics, Data, Strings } into = Into::None;
    std::int64_t graphicsSize = 0, dataBits = -1, stringBits = 0;
    for (const CapturedGroup& g : proxy) {
        switch (g.code) {
            case 91: out.classId = static_cast<std::int32_t>(g.integer); break;
            case 92:
            case 160:
                out.hasGraphics = true;
                graphicsSize = g.integer;
                into = Into::Graphics;
                break;
            case 93:
            case 161:
                dataBits = g.integer;
                into = Into::Data;
                break;
            case 162:
                stringBits = g.integer;
                into = Into::Strings;
                break;
            case 95:
                // Low half version, high half maintenance: 393241 is 6 * 65536 + 25, so version
                // 25, maintenance 6.
                out.hasVersion = true;
                out.dwgVersion = static_cast<std::uint32_t>(g.integer) & 0xFFFF;
                out.maintenance = static_cast<std::uint32_t>(g.integer) >> 16;
                break;
            case 71:
                out.hasVersion = true;
                out.dwgVersion = static_cast<std::uint32_t>(g.integer);
                break;
            case 97: out.maintenance = static_cast<std::uint32_t>(g.integer); break;
            case 70: out.dxfFormat = g.integer != 0; break;
            case 310:
                if (into == Into::Graphics)
                    out.graphics += g.text;
                else if (into == Into::Data)
                    out.data.bytes += g.text;
                break;
            case 311:
                if (into == Into::Strings) out.strings.bytes += g.text;
                break;
            case 330:
            case 340:
            case 350:
            case 360:
                out.references.push_back({g.code, ParseHandle(g.text)});
                into = Into::None;
                break;
            default: into = g.code == 94 ? Into::None : into; break;
        }
    }
    // A negative size makes all the bytes gathered count, 3 bytes as 24 bits; with no size group
    // none were gathered and this gives zero.
    if (dataBits < 0) dataBits = static_cast<std::int64_t>(out.data.bytes.size() * 8);
    if (!Trim(out.graphics, graphicsSize, 1, "graphics", why) || !Trim(out.data.bytes, dataBits, 8, "data", why) ||
        !Trim(out.strings.bytes, stringBits, 8, "text data", why)) {
        return false;
    }
    out.data.bits = static_cast<std::size_t>(dataBits);
    out.strings.bits = static_cast<std::size_t>(stringBits);
    return true;
}

void WriteProxyGroups(DxfGroupWriter& w, const ProxyData& p, DwgVersion version) {
    const auto binary = [&](int code, const std::string& bytes) {
        if (!bytes.empty()) w.binary(code, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    };
    const bool later = version >= DwgVersion::R2007;
    w.integer(91, p.classId);
    if (p.hasVersion && version >= DwgVersion::R2018) {
        w.integer(71, p.dwgVersion);
        w.integer(97, p.maintenance);
    } else if (p.hasVersion) {
        w.integer(95, static_cast<std::int32_t>(p.dwgVersion | p.maintenance << 16));
    }
    w.integer(70, p.dxfFormat ? 1 : 0);
    if (p.hasGraphics) {
        // Written even when the graphics are empty, so that hasGraphics survives reading back.
        w.integer(later ? 160 : 92, static_cast<std::int64_t>(p.graphics.size()));
        binary(310, p.graphics);
    }
    // Before R2007 the text data are listed when there are some; from then on their size is
    // written even if it is 0.
    if (later || p.strings.bits != 0) {
        w.integer(162, static_cast<std::int64_t>(p.strings.bits));
        binary(311, p.strings.bytes);
    }
    w.integer(later ? 161 : 93, static_cast<std::int64_t>(p.data.bits));
    binary(310, p.data.bytes);
    for (const auto& [code, handle] : p.references) w.handle(code, handle);
    w.integer(94, 0);
}

// Code 4 and those not listed map to 330, so this and ReferenceOfDxfCode are inverse for 2 to 5.
int DxfCodeOfReference(std::uint8_t dwgCode) {
    switch (dwgCode) {
        case 2: return 350;
        case 3: return 360;
        case 5: return 340;
        default: return 330;
    }
}

std::uint8_t ReferenceOfDxfCode(int dxfCode) {
    switch (dxfCode) {
        case 350: return 2;
        case 360: return 3;
        case 340: return 5;
        default: return 4;
    }
}

ProxyBits ReadBits(DwgBitReader& r, std::size_t count) {
    ProxyBits out;
    out.bits = count;
    out.bytes.reserve((count + 7) / 8);
    for (std::size_t left = count; left > 0;) {
        const unsigned n = left < 8 ? static_cast<unsigned>(left) : 8;
        // A short last piece moves to the top of its byte: of 13 bits, the last 5 are shifted left
        // by 3.
        out.bytes.push_back(static_cast<char>(r.bits(n) << (8 - n)));
        left -= n;
    }
    return out;
}

void WriteBits(DwgBitWriter& w, const ProxyBits& b) {
    // The count drives the loop, so `bytes` must hold at least (bits + 7) / 8 bytes.
    std::size_t left = b.bits;
    for (std::size_t i = 0; left > 0; ++i) {
        const unsigned n = left < 8 ? static_cast<unsigned>(left) : 8;
        w.bits(static_cast<std::uint8_t>(b.bytes[i]) >> (8 - n), n);
        left -= n;
    }
}

}  // namespace dwgio
