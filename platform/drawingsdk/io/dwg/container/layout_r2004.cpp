// AC1018 and AC1024+: an encrypted file header points at a page map (page number -> file
// address) and a section map (section name -> pages); pages are LZ77-compressed.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/drawingsdk/io/dwg/container/decompress.h"
#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint64_t Le64(const std::uint8_t* p) { return Le32(p) | std::uint64_t(Le32(p + 4)) << 32; }

// Sections larger than this are refused rather than allocated.
constexpr std::uint64_t kMaxSectionSize = std::uint64_t(1) << 31;

struct SectionPage {
    std::uint32_t number;
    std::uint32_t compressedSize;
    std::uint64_t offset;  // within the section's data
};

// A compressed value of 2 means LZ77 pages and any other value raw bytes; an encrypted value of 1
// makes Section refuse the data.
struct SectionInfo {
    std::uint64_t size = 0;
    std::uint32_t maxPageSize = 0;
    std::uint32_t compressed = 0;
    std::uint32_t encrypted = 0;
    std::vector<SectionPage> pages;
};

// Reads one file in a fixed order: the header gives the page map, the page map gives the address
// of the section map, and only then can Section assemble named sections from their pages.
class PagedReader {
public:
    explicit PagedReader(DwgFile& file) : file_(file) {}

    void Run() {
        const std::uint8_t* b = file_.bytes.data();
        file_.maintenance = b[0x0B];
        file_.codePage = static_cast<std::uint16_t>(b[0x13] | b[0x14] << 8);
        file_.securityFlags = Le32(b + 0x18);
        std::uint8_t header[0x6C];
        std::uint32_t seed = 1;
        for (int i = 0; i < 0x6C; ++i) {
            // The header is XORed with bytes 16 to 23 of a linear congruential generator that
            // starts at 1, so the same loop would encrypt it again. The first step gives 0x29E2C0,
            // hence the byte 0x29, and a stored 0x68 becomes 'A'. Seed must stay an unsigned
            // 32-bit value, since the sequence relies on wrapping.
            seed = seed * 0x343FD + 0x269EC3;
            header[i] = static_cast<std::uint8_t>(b[0x80 + i] ^ (seed >> 16));
        }
        if (std::memcmp(header, "AcFssFcAJMB", 11) != 0) Fail("the DWG file header is damaged (no file identifier)");
        const std::uint32_t storedCrc = Le32(header + 0x68);
        // The CRC was computed with its own field zero, so the stored value is taken out first and
        // the field cleared.
        std::memset(header + 0x68, 0, 4);
        if (Crc32(header, 0x6C) != storedCrc) file_.warnings.push_back("CRC mismatch in the file header");

        // The header stores the address relative to the end of the first 0x100 bytes, which is
        // also where ReadPageMap starts counting.
        const std::uint64_t pageMapAddress = Le64(header + 0x54) + 0x100;
        const std::uint32_t sectionMapId = Le32(header + 0x5C);
        ReadPageMap(pageMapAddress);
        auto it = pages_.find(sectionMapId);
        if (it == pages_.end()) Fail("the DWG section map is missing");
        ReadSectionMap(it->second);

        // This test comes before any section is assembled, so a protected drawing ends with this
        // message and not with a complaint about damaged data.
        if (file_.securityFlags & 1) Fail("the drawing is password-protected; encrypted drawings cannot be opened");
        file_.header = UnframeSection(file_, Section("AcDb:Header", true), kHeaderSentinel, "header");
        file_.classes = UnframeSection(file_, Section("AcDb:Classes", true), kClassesSentinel, "classes");
        file_.handles = Section("AcDb:Handles", true);
        file_.objects = Section("AcDb:AcDbObjects", true);
        file_.preview = Section("AcDb:Preview", false);
        file_.summaryInfo = Section("AcDb:SummaryInfo", false);
        file_.auxHeader = Section("AcDb:AuxHeader", false);
        file_.dataStore = Section("AcDb:AcDsPrototype_1b", false);
        // Here the preview is unframed in place: 16 bytes of sentinel and 4 of size are skipped,
        // and the view is cut to that size. If the sentinel is missing or the size does not fit,
        // the section stays as it was read.
        if (file_.preview.size > 36 && std::memcmp(file_.preview.data, kPreviewSentinel, 16) == 0) {
            const std::uint32_t size = Le32(file_.preview.data + 16);
            if (size <= file_.preview.size - 20) file_.preview = {file_.preview.data + 20, size};
        }
    }

private:
    // A system page: 20-byte header, then compressed data.
    std::vector<std::uint8_t> SystemPage(std::uint64_t address, std::uint32_t expectedType, const char* what) {
        if (address > file_.bytes.size() || file_.bytes.size() - address < 20)
            Fail(std::string("the file is truncated in its ") + what);
        const std::uint8_t* p = file_.bytes.data() + address;
        if (Le32(p) != expectedType) Fail(std::string("the DWG ") + what + " is damaged");
        const std::uint32_t decompressed = Le32(p + 4);
        const std::uint32_t compressed = Le32(p + 8);
        const std::uint32_t type = Le32(p + 12);
        // The first test proved that address + 20 lies within the file, so this subtraction cannot
        // wrap.
        if (compressed > file_.bytes.size() - address - 20) Fail(std::string("the file is truncated in its ") + what);
        // The size comes from the file and is about to be allocated, so it is tied to the bytes
        // really present: 100 compressed bytes may claim at most 100 * 1024 + 1024 = 103424.
        if (decompressed > kMaxSectionSize || decompressed > std::uint64_t(compressed) * 1024 + 1024)
            Fail(std::string("the DWG ") + what + " has an impossible size");
        std::uint8_t head[20];
        std::memcpy(head, p, 20);
        std::memset(head + 16, 0, 4);
        // The checksum runs over the header with its checksum field zero and goes on over the
        // compressed data, the first sum seeding the second. Data pages in Section chain the other
        // way, data first. A mismatch is only a warning.
        const std::uint32_t sum = PageChecksum(PageChecksum(0, head, 20), p + 20, compressed);
        if (sum != Le32(p + 16)) file_.warnings.push_back(std::string("checksum mismatch in the ") + what);
        std::vector<std::uint8_t> out(decompressed);
        if (type == 2) {
            Decompress2004(p + 20, compressed, out);
        } else {
            // A stored page must hold at least as many bytes as are copied out of it.
            if (compressed < decompressed) Fail(std::string("the DWG ") + what + " is damaged");
            std::memcpy(out.data(), p + 20, decompressed);
        }
        return out;
    }

    void ReadPageMap(std::uint64_t address) {
        const auto map = SystemPage(address, 0x41630E3B, "page map");
        // The map holds no addresses, only sizes in file order, so each address is the running sum
        // of the sizes before it. If the first two entries are 0x100 and 0x7400 bytes long, the
        // third page starts at 0x100 + 0x100 + 0x7400 = 0x7600.
        std::uint64_t pageAddress = 0x100;
        for (std::size_t i = 0; i + 8 <= map.size();) {
            const std::int32_t number = static_cast<std::int32_t>(Le32(&map[i]));
            const std::uint32_t size = Le32(&map[i + 4]);
            i += 8;
            if (number >= 0) {
                pages_[static_cast<std::uint32_t>(number)] = pageAddress;
            } else {
                // A negative number marks a gap. It gets no entry in pages_, but its size must
                // still be added below, or every later address would be wrong.
                i += 16;  // free pages carry parent, left, right and a zero
            }
            pageAddress += size;
        }
    }

    void ReadSectionMap(std::uint64_t address) {
        const auto map = SystemPage(address, 0x4163003B, "section map");
        if (map.size() < 20) Fail("the DWG section map is damaged");
        const std::uint32_t count = Le32(&map[0]);
        std::size_t pos = 20;
        for (std::uint32_t n = 0; n < count; ++n) {
            // The checks keep pos at or below map.size(), so the unsigned subtraction holds for
            // each description.
            if (map.size() - pos < 0x60) Fail("the DWG section map is damaged");
            const std::uint8_t* d = &map[pos];
            SectionInfo info;
            info.size = Le64(d);
            const std::uint32_t pageCount = Le32(d + 8);
            info.maxPageSize = Le32(d + 12);
            info.compressed = Le32(d + 20);
            info.encrypted = Le32(d + 28);
            std::string name(reinterpret_cast<const char*>(d + 32), 64);
            // The name field is 64 bytes padded with zeros. Copying it into a string first adds a
            // terminator, so strlen stops even when all 64 bytes are used.
            name.resize(std::strlen(name.c_str()));
            pos += 0x60;
            // Dividing the remaining bytes by the record size avoids a multiplication with a count
            // taken from the file.
            if (pageCount > (map.size() - pos) / 16) Fail("the DWG section map is damaged");
            for (std::uint32_t k = 0; k < pageCount; ++k) {
                const std::uint8_t* e = &map[pos + k * 16];
                info.pages.push_back({Le32(e), Le32(e + 4), Le64(e + 8)});
            }
            pos += std::size_t(pageCount) * 16;
            // Sections without a name are dropped, and a repeated name replaces the earlier entry.
            if (!name.empty()) sections_[name] = std::move(info);
        }
    }

    ByteView Section(const std::string& name, bool required) {
        auto it = sections_.find(name);
        if (it == sections_.end()) {
            // The names passed in start with "AcDb:", which substr(5) removes for the message.
            if (required) Fail("the drawing has no " + name.substr(5) + " section");
            return {};
        }
        const SectionInfo& info = it->second;
        if (info.encrypted == 1) Fail("the drawing is password-protected; encrypted drawings cannot be opened");
        // All three limits guard allocations: the section as a whole by a fixed cap and by 1024
        // times the file size, and the page buffer by 0x100000 bytes.
        if (info.size > kMaxSectionSize || info.size > std::uint64_t(file_.bytes.size()) * 1024 ||
            (info.compressed == 2 && info.maxPageSize > 0x100000)) {
            Fail("the " + name.substr(5) + " section has an impossible size");
        }
        // The buffer starts as zeros, so any stretch that no page covers reads as zeros.
        std::vector<std::uint8_t> data(info.size);
        std::vector<std::uint8_t> page;
        for (const SectionPage& sp : info.pages) {
            auto at = pages_.find(sp.number);
            if (at == pages_.end()) Fail("a page of the " + name.substr(5) + " section is missing");
            const std::uint64_t address = at->second;
            if (address > file_.bytes.size() || file_.bytes.size() - address < 32)
                Fail("the file is truncated in its " + name.substr(5) + " section");
            std::uint8_t head[32];
            // The mask depends on where the page lies, so a page header can be decoded only with
            // its own file address. At 0x100 the mask is 0x4164526B, and the page type 0x4163043B
            // is stored as 0x00075650.
            const std::uint32_t mask = 0x4164536B ^ static_cast<std::uint32_t>(address);
            for (int w = 0; w < 8; ++w) {
                const std::uint32_t v = Le32(file_.bytes.data() + address + w * 4) ^ mask;
                std::memcpy(head + w * 4, &v, 4);
            }
            if (Le32(head) != 0x4163043B) Fail("a page of the " + name.substr(5) + " section is damaged");
            const std::uint32_t compressed = Le32(head + 8);
            // The position in the section and the compressed size are taken from the decoded page
            // header, not from the section map's record.
            const std::uint64_t startOffset = Le64(head + 16);
            if (compressed > file_.bytes.size() - address - 32)
                Fail("the file is truncated in its " + name.substr(5) + " section");
            const std::uint8_t* src = file_.bytes.data() + address + 32;
            const std::uint32_t dataSum = PageChecksum(0, src, compressed);
            std::uint8_t zeroed[32];
            std::memcpy(zeroed, head, 32);
            std::memset(zeroed + 24, 0, 4);
            // The data sum is compared first, then used as the seed for the header's sum, which
            // was taken with its own field zero. Damage here is reported but the page is still
            // used.
            if (dataSum != Le32(head + 28) || PageChecksum(dataSum, zeroed, 32) != Le32(head + 24)) {
                file_.warnings.push_back("checksum mismatch in the " + name.substr(5) + " section");
            }
            if (startOffset > data.size()) Fail("a page of the " + name.substr(5) + " section lies outside it");
            // A page that starts exactly at the end of the section leaves room 0 and copies
            // nothing.
            const std::size_t room = data.size() - startOffset;
            if (info.compressed == 2) {
                // Pages decompress to the full page size even where the section ends earlier.
                page.assign(info.maxPageSize, 0);
                Decompress2004(src, compressed, page);
                // The last page is cut to the room left. With 0x7400-byte pages and a section of
                // 0x8000 bytes, the second page supplies only 0xC00 bytes.
                std::memcpy(data.data() + startOffset, page.data(), std::min(page.size(), room));
            } else {
                const std::size_t n = std::min<std::size_t>(compressed, room);
                std::memcpy(data.data() + startOffset, src, n);
            }
        }
        // The buffer is local, so it is moved into the file object, and the view returned comes
        // from there.
        return file_.Own(std::move(data));
    }

    DwgFile& file_;
    // Page number to absolute file address, filled by ReadPageMap and needed by both
    // ReadSectionMap's caller and Section.
    std::map<std::uint32_t, std::uint64_t> pages_;
    std::map<std::string, SectionInfo> sections_;
};

}  // namespace

void ReadLayoutR2004(DwgFile& file) { PagedReader(file).Run(); }

}  // namespace dwgio
