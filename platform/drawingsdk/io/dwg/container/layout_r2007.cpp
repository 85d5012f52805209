// AC1021: pages protected by Reed-Solomon codes whose blocks are interleaved byte by byte, a
// page map and a section map of 64-bit fields, and this version's own LZ77 variant. The error
// correction itself is not applied: the data bytes are taken as stored.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"
#include "platform/drawingsdk/io/dwg/container/decompress.h"
#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

std::uint64_t Le64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

constexpr std::uint64_t kMaxSectionSize = std::uint64_t(1) << 31;

// Takes the data bytes of `blocks` interleaved Reed-Solomon blocks of 255 bytes.
std::vector<std::uint8_t> Deinterleave(const std::uint8_t* raw, std::size_t blocks, std::size_t dataPerBlock) {
    std::vector<std::uint8_t> out(blocks * dataPerBlock);
    for (std::size_t i = 0; i < blocks; ++i) {
        // Byte j of block i is stored at j * blocks + i: with 3 blocks, block 1 is made of raw
        // bytes 1, 4, 7 and so on. The parity bytes have the highest j and are not copied, 16 a
        // block for 239 data bytes. The caller must have checked that blocks * 255 bytes are
        // there.
        for (std::size_t j = 0; j < dataPerBlock; ++j) out[i * dataPerBlock + j] = raw[j * blocks + i];
    }
    return out;
}

// The offset is absolute in the file, and the size is what the page takes up on disk, including
// parity and padding.
struct Page {
    std::uint64_t offset;
    std::uint64_t size;
};

// Reads one file in a fixed order: the header supplies the sizes and offset of the page map, the
// page map locates the section map, and both maps must be loaded before Section is called.
class Reader2007 {
public:
    explicit Reader2007(DwgFile& file) : file_(file) {}

    void Run() {
        const std::uint8_t* b = file_.bytes.data();
        file_.maintenance = b[0x0B];
        file_.codePage = static_cast<std::uint16_t>(b[0x13] | b[0x14] << 8);
        file_.securityFlags = static_cast<std::uint32_t>(b[0x18] | b[0x19] << 8 | b[0x1A] << 16 | b[0x1B] << 24);
        // The header is three interleaved blocks after the first 0x80 bytes, so the file needs at
        // least 128 + 765 = 893 bytes.
        if (file_.bytes.size() < 0x80 + 3 * 255) Fail("the file is truncated in its header");
        const auto headerData = Deinterleave(b + 0x80, 3, 239);
        // The sign selects the storage form: a positive length means compressed data, a negative
        // one raw data of that magnitude. The data follows the first 32 bytes, which leaves 3 *
        // 239 - 32 = 685 bytes as the limit for both. Zero fits neither case and fails.
        const std::int32_t compressedSize = static_cast<std::int32_t>(
            headerData[24] | headerData[25] << 8 | headerData[26] << 16 | std::uint32_t(headerData[27]) << 24);
        std::vector<std::uint8_t> header(0x110);
        std::size_t storedSize = 0;
        if (compressedSize > 0 && compressedSize <= static_cast<std::int32_t>(headerData.size() - 32)) {
            storedSize = static_cast<std::size_t>(compressedSize);
            Decompress2007(headerData.data() + 32, storedSize, header);
        } else if (compressedSize < 0 &&
                   -static_cast<std::int64_t>(compressedSize) <= std::int64_t(headerData.size() - 32)) {
            // The value is widened before it is negated, because the smallest 32-bit integer has
            // no positive counterpart in 32 bits.
            storedSize = static_cast<std::size_t>(-static_cast<std::int64_t>(compressedSize));
            // At most 0x110 bytes are copied, but storedSize keeps the full length, since the CRC
            // below covers all the stored bytes.
            std::memcpy(header.data(), headerData.data() + 32, std::min<std::size_t>(0x110, storedSize));
        } else {
            Fail("the DWG file header is damaged");
        }
        // The 0x110 bytes are 34 fields of 8 bytes, so the index runs from 0 to 33.
        auto field = [&](int index) { return Le64(header.data() + index * 8); };
        if (field(0) != 0x70) Fail("the DWG file header is damaged");
        // The last field is the CRC of the fields with itself zero.
        std::vector<std::uint8_t> unsealed = header;
        std::fill(unsealed.end() - 8, unsealed.end(), 0);
        // Two CRCs are checked, one over the header as stored and one over the unpacked fields.
        // Either mismatch gives the same single warning.
        if (HeaderCrc64(headerData.data() + 32, storedSize) != Le64(headerData.data() + 16) ||
            HeaderCrc64(unsealed.data(), unsealed.size()) != field(33)) {
            file_.warnings.push_back("CRC mismatch in the file header");
        }
        const std::uint64_t pagesMapCorrection = field(3);
        const std::uint64_t pagesMapOffset = field(7);
        const std::uint64_t pagesMapSizeCompressed = field(10);
        const std::uint64_t pagesMapSize = field(11);
        const std::uint64_t sectionsMapSizeCompressed = field(22);
        const std::uint64_t sectionsMapId = field(24);
        const std::uint64_t sectionsMapSize = field(25);
        const std::uint64_t sectionsMapCorrection = field(27);

        // Page offsets count from 0x480, the same origin that ReadPageMap uses. In each CRC pair
        // the first value is for the stored bytes and the second for the unpacked ones.
        ReadPageMap(SystemPage(pagesMapOffset + 0x480, pagesMapSizeCompressed, pagesMapSize, pagesMapCorrection,
                               {field(2), field(16)}, "page map"));
        auto it = pages_.find(sectionsMapId);
        if (it == pages_.end()) Fail("the DWG section map is missing");
        // The section map's position comes from pages_, but its sizes and CRCs come from the
        // header, so both sources are needed.
        ReadSectionMap(SystemPage(it->second.offset, sectionsMapSizeCompressed, sectionsMapSize, sectionsMapCorrection,
                                  {field(26), field(21)}, "section map"));

        if (file_.securityFlags & 1) Fail("the drawing is password-protected; encrypted drawings cannot be opened");
        file_.header = UnframeSection(file_, Section("AcDb:Header", true), kHeaderSentinel, "header");
        file_.classes = UnframeSection(file_, Section("AcDb:Classes", true), kClassesSentinel, "classes");
        file_.handles = Section("AcDb:Handles", true);
        file_.objects = Section("AcDb:AcDbObjects", true);
        file_.preview = Section("AcDb:Preview", false);
        file_.summaryInfo = Section("AcDb:SummaryInfo", false);
        file_.auxHeader = Section("AcDb:AuxHeader", false);
        if (file_.preview.size > 36 && std::memcmp(file_.preview.data, kPreviewSentinel, 16) == 0) {
            // Only the low 32 bits are kept: the size takes 4 bytes, and the other 4 read with it
            // already belong to the preview data.
            const std::uint32_t size = static_cast<std::uint32_t>(Le64(file_.preview.data + 16));
            if (size <= file_.preview.size - 20) file_.preview = {file_.preview.data + 20, size};
        }
    }

private:
    struct Crcs {
        std::uint64_t stored, data;  // of the bytes as stored and as unpacked
    };

    std::vector<std::uint8_t> SystemPage(std::uint64_t offset, std::uint64_t compressed, std::uint64_t size,
                                         std::uint64_t correction, Crcs crcs, const char* what) {
        // These limits also keep the arithmetic below far from overflow: about 2^31 bytes times 64
        // is 2^37. A correction factor of zero would give no blocks at all.
        if (compressed > kMaxSectionSize || size > kMaxSectionSize || correction == 0 || correction > 64) {
            Fail(std::string("the DWG ") + what + " has an impossible size");
        }
        // The data is padded to 8 bytes and repeated correction times before it is split into
        // blocks. For 996 bytes and a factor of 2 that is 1000 * 2 = 2000 bytes, so 9 blocks of
        // 239 and 9 * 255 = 2295 bytes on disk.
        const std::uint64_t protectedSize = ((compressed + 7) & ~std::uint64_t(7)) * correction;
        const std::uint64_t blocks = (protectedSize + 238) / 239;
        const std::uint64_t onDisk = blocks * 255;
        if (offset > file_.bytes.size() || onDisk > file_.bytes.size() - offset)
            Fail(std::string("the file is truncated in its ") + what);
        const auto data = Deinterleave(file_.bytes.data() + offset, blocks, 239);
        // Deinterleave puts the blocks one after another, so the first copy lies at the start;
        // only its compressed bytes are used, and the repetitions are ignored.
        auto out = Unpack(data.data(), compressed, size, what);
        if (PageCrc64(data.data(), compressed) != crcs.stored || PageCrc64(out.data(), out.size()) != crcs.data) {
            file_.warnings.push_back(std::string("CRC mismatch in the ") + what);
        }
        return out;
    }

    // The sizes alone tell the form: fewer bytes than the result means compressed, otherwise the
    // bytes are copied as they are, with up to 8 bytes of padding allowed. For a size of 100, 60
    // bytes are decompressed, 100 to 108 are copied and 109 fail. Callers must limit size first,
    // because it is allocated here.
    std::vector<std::uint8_t> Unpack(const std::uint8_t* data, std::uint64_t compressed, std::uint64_t size,
                                     const char* what) {
        std::vector<std::uint8_t> out(size);
        if (compressed < size) {
            Decompress2007(data, compressed, out);
        } else {
            if (compressed > size + 8 && compressed != size) Fail(std::string("the DWG ") + what + " is damaged");
            std::memcpy(out.data(), data, size);
        }
        return out;
    }

    void ReadPageMap(const std::vector<std::uint8_t>& map) {
        std::uint64_t offset = 0x480;
        for (std::size_t i = 0; i + 16 <= map.size(); i += 16) {
            const std::uint64_t size = Le64(&map[i]);
            const std::int64_t id = static_cast<std::int64_t>(Le64(&map[i + 8]));
            // Only positive ids are kept, but the size of every entry moves the offset on. If two
            // entries of 0x400 bytes come first, the third page lies at 0x480 + 0x800 = 0xC80,
            // whatever the ids before it.
            if (id > 0) pages_[static_cast<std::uint64_t>(id)] = {offset, size};
            offset += size;
        }
    }

    // The members stand in the order of the 56-byte record, and ReadSectionMap fills them by
    // position, so they must not be reordered. The checksum is of the unpacked bytes, the crc of
    // the stored ones.
    struct SectionPage {
        std::uint64_t offset, size, id, uncompressed, compressed, checksum, crc;
    };
    struct SectionInfo {
        std::uint64_t size = 0;
        std::uint64_t encrypted = 0;
        std::uint64_t encoded = 0;
        std::vector<SectionPage> pages;
    };

    void ReadSectionMap(const std::vector<std::uint8_t>& map) {
        std::size_t pos = 0;
        // The map has no section count; reading stops when fewer than 64 bytes remain. Both length
        // checks in the loop keep pos within the map, so the subtraction cannot wrap.
        while (map.size() - pos >= 64) {
            const std::uint8_t* d = &map[pos];
            SectionInfo info;
            info.size = Le64(d);
            info.encrypted = Le64(d + 16);
            const std::uint64_t nameLength = Le64(d + 32);
            info.encoded = Le64(d + 48);
            const std::uint64_t pageCount = Le64(d + 56);
            pos += 64;
            if (nameLength > map.size() - pos) Fail("the DWG section map is damaged");
            // The name length is in bytes, two for each UTF-16 unit. Trailing zeros are removed
            // below, as they would otherwise become part of the key and the lookup in Section
            // would miss.
            std::vector<std::uint16_t> units(nameLength / 2);
            for (std::size_t k = 0; k < units.size(); ++k)
                units[k] = static_cast<std::uint16_t>(map[pos + 2 * k] | map[pos + 2 * k + 1] << 8);
            while (!units.empty() && units.back() == 0) units.pop_back();
            const std::wstring wide = WideFromUtf16(units.data(), units.size());
            // Each wide character is narrowed by itself, which keeps the ASCII names that Run
            // looks up intact.
            const std::string name(wide.begin(), wide.end());
            pos += nameLength;
            if (pageCount > (map.size() - pos) / 56) Fail("the DWG section map is damaged");
            for (std::uint64_t k = 0; k < pageCount; ++k) {
                const std::uint8_t* e = &map[pos];
                info.pages.push_back(
                    {Le64(e), Le64(e + 8), Le64(e + 16), Le64(e + 24), Le64(e + 32), Le64(e + 40), Le64(e + 48)});
                pos += 56;
            }
            // A nameless section is read past but not kept; a second section with the same name
            // replaces the first.
            if (!name.empty()) sections_[name] = std::move(info);
        }
    }

    ByteView Section(const std::string& name, bool required) {
        auto it = sections_.find(name);
        if (it == sections_.end()) {
            if (required) Fail("the drawing has no " + name.substr(5) + " section");
            return {};
        }
        const SectionInfo& info = it->second;
        const std::string what = name.substr(5) + " section";
        if (info.encrypted == 1) Fail("the drawing is password-protected; encrypted drawings cannot be opened");
        // The size is allocated next, so it is limited both absolutely and to 1024 times the size
        // of the file.
        if (info.size > kMaxSectionSize || info.size > std::uint64_t(file_.bytes.size()) * 1024)
            Fail("the " + what + " has an impossible size");
        std::vector<std::uint8_t> data(info.size);
        for (const SectionPage& sp : info.pages) {
            auto at = pages_.find(sp.id);
            if (at == pages_.end()) Fail("a page of the " + what + " is missing");
            // This has to come before the rounding to 8 bytes and the allocation in Unpack, which
            // both use these values from the file.
            if (sp.compressed > kMaxSectionSize || sp.uncompressed > kMaxSectionSize)
                Fail("the " + what + " has an impossible size");
            const Page& page = at->second;
            if (page.offset > file_.bytes.size() || page.size > file_.bytes.size() - page.offset)
                Fail("the file is truncated in its " + what);
            std::vector<std::uint8_t> stored;
            if (info.encoded == 4) {
                // Data pages carry 251 data bytes a block, against 239 in system pages, and are
                // not repeated. For 1000 compressed bytes that is 4 blocks, 1020 bytes on disk.
                const std::uint64_t blocks = (((sp.compressed + 7) & ~std::uint64_t(7)) + 250) / 251;
                if (blocks * 255 > page.size) Fail("a page of the " + what + " is damaged");
                stored = Deinterleave(file_.bytes.data() + page.offset, blocks, 251);
            } else {
                // Any other encoding is taken as plain bytes, so only the page's size on disk
                // limits the length.
                if (sp.compressed > page.size) Fail("a page of the " + what + " is damaged");
                stored.assign(file_.bytes.data() + page.offset, file_.bytes.data() + page.offset + sp.compressed);
            }
            if (sp.compressed > stored.size()) Fail("a page of the " + what + " is damaged");
            const auto unpacked = Unpack(stored.data(), sp.compressed, sp.uncompressed, what.c_str());
            // The two checks cover different stages: this one the unpacked bytes, the next one the
            // bytes before unpacking. Both only warn, so a drawing with damaged pages can still be
            // opened as far as its data decodes.
            if (PageChecksum2007(unpacked.data(), unpacked.size()) != sp.checksum)
                file_.warnings.push_back("checksum mismatch in the " + what);
            if (PageCrc64(stored.data(), sp.compressed) != sp.crc)
                file_.warnings.push_back("CRC mismatch in the " + what);
            // An offset equal to the size passes and copies nothing; beyond that, the subtraction
            // in the copy would wrap.
            if (sp.offset > data.size()) Fail("a page of the " + what + " lies outside it");
            std::memcpy(data.data() + sp.offset, unpacked.data(),
                        std::min<std::size_t>(unpacked.size(), data.size() - sp.offset));
        }
        return file_.Own(std::move(data));
    }

    DwgFile& file_;
    // Page id to position on disk, filled by ReadPageMap and used for the section map and for each
    // section page.
    std::map<std::uint64_t, Page> pages_;
    std::map<std::string, SectionInfo> sections_;
};

}  // namespace

void ReadLayoutR2007(DwgFile& file) { Reader2007(file).Run(); }

}  // namespace dwgio
