/*
 * Checks a drawing's sections, hands them to the writer for the requested version, and builds the
 * parts that the layouts have in common. WriteDwgLayout is the entry: it runs CheckSections first,
 * so the layout writers it calls get ascending handles and offsets inside the objects data. The
 * other functions frame payloads with sentinels and CRCs, encode the handle map, and supply small
 * default contents for sections the drawing does not provide. They share no state; each returns
 * its own byte buffer.
 */
#include "platform/drawingsdk/io/dwg/container/layout_writer.h"

#include <string>

#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"

namespace dwgio {
namespace {

// Modular chars: 7 bits a byte, low first, the high bit set while more follow; the last byte
// holds 6 bits and the sign. Positive steps written this way read the same as unsigned ones.
void SignedModularChar(std::vector<std::uint8_t>& out, std::int64_t value) {
    std::uint64_t magnitude = value < 0 ? static_cast<std::uint64_t>(-value) : static_cast<std::uint64_t>(value);
    // The loop goes on down to 0x40, not 0x80, because bit 6 of the last byte is the sign. So 300
    // becomes AC 02, -5 becomes 45, and 64 needs two bytes, C0 00.
    for (; magnitude >= 0x40; magnitude >>= 7) out.push_back(static_cast<std::uint8_t>((magnitude & 0x7F) | 0x80));
    out.push_back(static_cast<std::uint8_t>(magnitude | (value < 0 ? 0x40 : 0)));
}

// Largest size of one run of the handle map in bytes, counting its 2-byte size field but not its
// CRC.
constexpr std::size_t kMaxHandleRun = 2032;

}  // namespace

// Lays out the start sentinel, size, payload, CRC and end sentinel. The CRC covers the size field
// and the payload but neither sentinel, which is why start is taken after the first one.
std::vector<std::uint8_t> FrameSection(const DwgSectionsOut& s, const std::vector<std::uint8_t>& payload,
                                       const std::uint8_t* sentinel) {
    if (payload.size() > 0x7FFFFFFF) throw DwgWriteError("a section of the drawing is too large for a DWG file");
    ByteSink out;
    out.Raw(sentinel, 16);
    const std::size_t start = out.size();
    out.U32(static_cast<std::uint32_t>(payload.size()));
    // The zero word extends the size to 64 bits; it lies inside the range of the CRC.
    if (FramedSizeWords(s.version, s.maintenance) == 8) out.U32(0);
    out.Raw(payload);
    out.U16(Crc16(0xC0C1, out.bytes().data() + start, out.size() - start));
    std::uint8_t end[16];
    EndSentinel(sentinel, end);
    out.Raw(end, 16);
    return out.Take();
}

// The payload is a count byte, 9-byte entries and then the images. Each entry has its image's
// address at byte 1 and size at byte 5, and the address is rewritten for the new file.
// payloadAddress is the file address of the payload's first byte, not of the sentinel before it.
std::vector<std::uint8_t> FramePreview(const std::vector<std::uint8_t>& payload, std::uint64_t payloadAddress) {
    ByteSink out;
    out.Raw(kPreviewSentinel, 16);
    out.U32(static_cast<std::uint32_t>(payload.size()));
    const std::size_t start = out.size();
    out.Raw(payload);
    const std::size_t count = payload.empty() ? 0 : payload[0];
    // Images are taken to follow the table back to back in entry order. With 2 entries the first
    // image is at 1 + 18 = 19, and the second at 19 plus the first one's size.
    std::uint64_t at = 1 + count * 9;
    // The limit on at also proves that the whole table lies in the payload, so a count too large
    // for it changes nothing.
    for (std::size_t i = 0; i < count && at <= payload.size(); ++i) {
        const std::size_t entry = start + 1 + i * 9;
        const auto& b = out.bytes();
        const std::uint32_t size =
            b[entry + 5] | b[entry + 6] << 8 | b[entry + 7] << 16 | std::uint32_t(b[entry + 8]) << 24;
        // Addresses are 32 bits wide; from the first one that does not fit, the remaining entries
        // keep what they had.
        if (payloadAddress + at > 0xFFFFFFFFu) break;
        out.Put32At(entry + 1, static_cast<std::uint32_t>(payloadAddress + at));
        at += size;
    }
    std::uint8_t end[16];
    EndSentinel(kPreviewSentinel, end);
    out.Raw(end, 16);
    return out.Take();
}

// Writes each object as the difference in handle and offset from the one before, packed into runs.
// The base is added to every offset, so the caller decides what the offsets count from.
std::vector<std::uint8_t> BuildHandleMap(const std::vector<DwgObjectOffset>& objectMap, std::uint64_t base) {
    ByteSink out;
    auto closeRun = [&](const std::vector<std::uint8_t>& body) {
        // The size counts itself and the body but not the CRC. Both numbers are written high byte
        // first, unlike the other fields: a body of 2030 bytes starts with 07 F0.
        const std::size_t size = body.size() + 2;
        const std::size_t start = out.size();
        out.U8(static_cast<std::uint8_t>(size >> 8));
        out.U8(static_cast<std::uint8_t>(size));
        out.Raw(body);
        const std::uint16_t crc = Crc16(0xC0C1, out.bytes().data() + start, size);
        out.U8(static_cast<std::uint8_t>(crc >> 8));
        out.U8(static_cast<std::uint8_t>(crc));
    };
    std::vector<std::uint8_t> body, entry;
    std::uint64_t lastHandle = 0;
    std::int64_t lastOffset = 0;
    for (const DwgObjectOffset& o : objectMap) {
        const std::int64_t offset = static_cast<std::int64_t>(base + o.offset);
        entry.clear();
        SignedModularChar(entry, static_cast<std::int64_t>(o.handle - lastHandle));
        // Handles ascend, but objects may be stored in any order, so this step can be negative.
        // For handles 0x10 and 0x13 at offsets 100 and 60 the second entry is 3, -40.
        SignedModularChar(entry, offset - lastOffset);
        if (body.size() + entry.size() + 2 > kMaxHandleRun) {
            closeRun(body);
            body.clear();
            entry.clear();
            // Each run counts from zero again, so the entry that opens a new run is encoded anew
            // with its full handle and offset; the differences computed above would point to the
            // wrong place.
            SignedModularChar(entry, static_cast<std::int64_t>(o.handle));
            SignedModularChar(entry, offset);
        }
        body.insert(body.end(), entry.begin(), entry.end());
        lastHandle = o.handle;
        lastOffset = offset;
    }
    if (!body.empty()) closeRun(body);
    // A run with an empty body, size 2, ends the map. It is written even if there are no objects.
    closeRun({});
    return out.Take();
}

void CheckSections(const DwgSectionsOut& s) {
    if (s.header.empty()) throw DwgWriteError("the drawing has no header variables to write");
    if (s.objects.empty() || s.objectMap.empty()) throw DwgWriteError("the drawing has no objects to write");
    std::uint64_t previous = 0;
    for (const DwgObjectOffset& o : s.objectMap) {
        // Since previous starts at 0, this refuses a zero handle, a duplicate and a step back;
        // BuildHandleMap relies on it for its handle differences.
        if (o.handle == 0 || o.handle <= previous) {
            throw DwgWriteError("the object map is not in ascending order of handles (at handle " +
                                std::to_string(o.handle) + ")");
        }
        // An offset equal to the size is refused too, as no object could start there.
        if (o.offset >= s.objects.size()) {
            throw DwgWriteError("the object with handle " + std::to_string(o.handle) +
                                " lies outside the objects data");
        }
        previous = o.handle;
    }
}

std::uint8_t ReleaseNumber(DwgVersion version) {
    switch (version) {
        case DwgVersion::R2000: return 23;
        case DwgVersion::R2004: return 25;
        case DwgVersion::R2007: return 27;
        case DwgVersion::R2010: return 29;
        case DwgVersion::R2013: return 31;
        case DwgVersion::R2018: return 33;
        default: return 0;
    }
}

std::uint8_t MaintenanceNumber(DwgVersion version) {
    switch (version) {
        case DwgVersion::R2000: return 0x0F;
        case DwgVersion::R2004: return 0x68;
        case DwgVersion::R2007: return 0x32;
        case DwgVersion::R2010: return 0x6D;
        case DwgVersion::R2013: return 0x08;
        case DwgVersion::R2018: return 0x04;
        default: return 0;
    }
}

std::vector<std::uint8_t> MinimalPreview() { return {0}; }  // no images

std::vector<std::uint8_t> MinimalSummaryInfo(DwgVersion version) {
    ByteSink out;
    // Title, subject, author, keywords, comments, last saved by, revision, hyperlink base.
    for (int i = 0; i < 8; ++i) {
        // The length of an empty string counts its terminator, so it is 1, followed by a 2-byte
        // terminator from R2007 on and a single byte before.
        out.U16(1);
        if (version >= DwgVersion::R2007)
            out.U16(0);
        else
            out.U8(0);
    }
    out.Zeros(8 * 3);  // editing time, creation and update dates
    out.U16(0);        // custom properties
    out.U32(0);
    out.U32(0);
    return out.Take();
}

std::vector<std::uint8_t> MinimalAuxHeader(const DwgSectionsOut& s) {
    ByteSink out;
    // The release number is repeated three times below, each time followed by the maintenance
    // number from the sections, not the one MaintenanceNumber gives.
    const std::uint16_t release = ReleaseNumber(s.version);
    out.Raw(std::vector<std::uint8_t>{0xFF, 0x77, 0x01});
    out.U16(release);
    out.U16(s.maintenance);
    out.U32(1);  // saves
    out.U32(0xFFFFFFFF);
    out.U16(1);
    out.U16(0);
    out.U32(0);
    out.U16(release);
    out.U16(s.maintenance);
    out.U16(release);
    out.U16(s.maintenance);
    for (std::uint16_t v : {0x0005, 0x0893, 0x0005, 0x0893, 0x0000, 0x0001}) out.U16(v);
    out.Zeros(5 * 4);
    out.Zeros(8 * 2);  // creation and update dates
    out.U32(0);        // handle seed: not known here
    out.U32(0);
    out.U16(0);
    out.U16(2);
    out.Zeros(4 * 7);
    if (s.version >= DwgVersion::R2018) out.Zeros(4 * 3);
    return out.Take();
}

std::vector<std::uint8_t> TemplateSection(DwgVersion version) {
    // An empty description, then the drawing units' measurement (0: imperial).
    if (version == DwgVersion::R2007) return {1, 0, 0, 0, 0, 0};
    // Here the description has length 0 and no terminator, so two bytes for the length and two for
    // the measurement suffice.
    return {0, 0, 0, 0};
}

std::vector<std::uint8_t> ObjectFreeSpace(const DwgSectionsOut& s, std::uint64_t objectsSize) {
    ByteSink out;
    // From R2010 on the fields are 64 bits wide and the objects size is left out. The result is 8
    // + 8 + 8 + 1 + 64 = 89 bytes, against 4 + 4 + 8 + 4 + 1 + 32 = 53 before.
    const bool wide = s.version >= DwgVersion::R2010;
    auto field = [&](std::uint64_t v) { wide ? out.U64(v) : out.U32(static_cast<std::uint32_t>(v)); };
    field(0);
    field(s.objectMap.size());
    out.Zeros(8);  // date of the last save
    if (!wide) out.U32(static_cast<std::uint32_t>(objectsSize));
    out.U8(4);
    for (std::uint64_t v : {0x32ull, 0ull, 0x64ull, 0ull, 0x200ull, 0ull, 0xFFFFFFFFull, 0ull}) field(v);
    return out.Take();
}

std::vector<std::uint8_t> RevisionHistory() { return std::vector<std::uint8_t>(12, 0); }

std::vector<std::uint8_t> ApplicationInfo() {
    ByteSink out;
    out.U32(2);
    out.Utf16(u"AppInfoDataList");
    out.U32(3);
    out.Zeros(16);
    out.Utf16(u"Velmora");
    out.Zeros(16);
    out.Utf16(u"");
    out.Zeros(16);
    out.Utf16(u"<ProductInformation name =\"Velmora\"/>");
    return out.Take();
}

std::vector<std::uint8_t> FileDependencies() { return std::vector<std::uint8_t>(8, 0); }

std::vector<std::uint8_t> WriteDwgLayout(const DwgSectionsOut& s) {
    // The check is made in each supported case and not ahead of the switch, so an unsupported
    // version is reported as such even when the sections are empty as well.
    switch (s.version) {
        case DwgVersion::R2000: CheckSections(s); return WriteLayoutR2000(s);
        case DwgVersion::R2004:
        case DwgVersion::R2010:
        case DwgVersion::R2013:
        case DwgVersion::R2018: CheckSections(s); return WriteLayoutR2004(s);
        case DwgVersion::R2007: CheckSections(s); return WriteLayoutR2007(s);
        case DwgVersion::R13:
        case DwgVersion::R14:
            throw DwgWriteError(
                "DWG files older than AC1015 (R2000) are not written; save the drawing as DWG 2000 or later");
        default: throw DwgWriteError("the DWG version to write is unknown");
    }
}

}  // namespace dwgio
