// AC1021: pages from 0x480 on, listed by a page map and grouped into sections by a section map,
// both system pages; section pages and the file header carry Reed-Solomon parity, interleaved.
// Every page and map carries its checksum or CRCs; the file header's own CRCs come last.
#include <algorithm>
#include <cstring>

#include "platform/drawingsdk/io/dwg/container/compress.h"
#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/dwg/container/layout_writer.h"
#include "platform/drawingsdk/io/dwg/container/reed_solomon.h"

namespace dwgio {
namespace {

// 0x80 bytes of plain header fields and the 0x400 bytes of protected header end exactly here.
constexpr std::uint64_t kPagesStart = 0x480;
constexpr std::size_t kMaxPageData = 0xF800;
// Data bytes in a Reed-Solomon codeword of 255: 239 leave 16 bytes of parity for system pages and
// the file header, while 251 leave 4 for section pages.
constexpr std::size_t kSystemBlockData = 239;
constexpr std::size_t kPageBlockData = 251;
constexpr std::size_t kHeaderFields = 0x110 / 8;

// Works for any positive step, not just powers of two; a multiple of the step stays as it is.
std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// A section on its way to the file; WritePages fills maxPage and pages. In a page, storedSize is
// what it takes in the file with parity and padding, size is its data, and compressedSize is the
// packed bytes before either is added. The checksum is taken over the data and the CRC over the
// packed bytes.
struct Section {
    const char* name;
    std::uint64_t hash;
    std::vector<std::uint8_t> data;
    bool encoded;  // compressed and protected; otherwise stored as it is, in one page
    std::uint64_t maxPage = 0;
    struct Page {
        std::uint64_t offset, storedSize, id, size, compressedSize, checksum, crc;
    };
    std::vector<Page> pages;
};

// Equal lengths of bytes and size mean that the data is stored as it is, since Pack keeps a
// compressed form only if it is strictly smaller.
struct Packed {
    std::vector<std::uint8_t> bytes;  // compressed, or the data itself where that is not smaller
    std::uint64_t size;               // of the data
};

Packed Pack(const std::uint8_t* data, std::size_t size) {
    auto compressed = Compress2007(data, size);
    if (compressed.size() >= size) return {std::vector<std::uint8_t>(data, data + size), size};
    return {std::move(compressed), size};
}

// A page of a compressed section stored as it is, because its data would not shrink, is refused
// by other readers (the classes of a small drawing, whose texts are not byte-aligned, were so).
// A run of zeros always compresses, and nothing reads past a section's own contents.
void PadUntilLastPageCompresses(std::vector<std::uint8_t>& data) {
    constexpr std::size_t kPadding = 0x20;
    for (int tries = 0; tries < 4 && !data.empty(); ++tries) {
        // The start of the last page. Subtracting one keeps an exactly full page as the last:
        // 0xF800 bytes give 0, and 0xF801 give 0xF800.
        const std::size_t last = (data.size() - 1) / kMaxPageData * kMaxPageData;
        const std::size_t size = data.size() - last;
        if (Compress2007(data.data() + last, size).size() < size) return;
        // The zeros become part of the section, and its recorded size grows with them. After four
        // tries, or 0x80 bytes, the data is left as it is and Pack may still store the page
        // uncompressed.
        data.resize(data.size() + kPadding, 0);
    }
}

// Writes one file per object, as Run() hands the buffer away. Section pages come first, then the
// section map that lists them, then the page map that lists every page, then the header copy with
// the addresses and CRCs of both maps. The sections passed in must outlive the writer.
class Writer2007 {
public:
    explicit Writer2007(const DwgSectionsOut& s) : s_(s) {}

    std::vector<std::uint8_t> Run() {
        ByteSink objects;
        objects.U32(kObjectsStartMarker);
        objects.Raw(s_.objects);
        const std::uint64_t objectsSize = objects.size();
        std::vector<Section> sections;
        auto add = [&](const char* name, std::uint64_t hash, std::vector<std::uint8_t> data, bool encoded) {
            sections.push_back({name, hash, std::move(data), encoded, 0, {}});
        };
        add("AcDb:SummaryInfo", 0x717A060F, s_.summaryInfo.empty() ? MinimalSummaryInfo(s_.version) : s_.summaryInfo,
            false);
        add("AcDb:Preview", 0x40AA0473, {}, false);  // framed when its page's address is known
        add("AcDb:AppInfo", 0x3FA0043E, ApplicationInfo(), false);
        // Readers look for this version's history of saving applications; ours starts empty.
        add("AcDb:AppInfoHistory", 0x96DE0737, {}, false);
        add("AcDb:FileDepList", 0x6C4205CA, FileDependencies(), false);
        add("AcDb:RevHistory", 0x60A205B3, RevisionHistory(), true);
        add("AcDb:AcDbObjects", 0x674C05A9, objects.Take(), true);
        add("AcDb:ObjFreeSpace", 0x77E2061F, ObjectFreeSpace(s_, objectsSize), true);
        add("AcDb:Template", 0x4A1404CE, TemplateSection(s_.version), true);
        // The base of 4 skips the start marker, as object offsets count from the beginning of the
        // objects section here.
        add("AcDb:Handles", 0x3F6E0450, BuildHandleMap(s_.objectMap, 4), true);
        add("AcDb:Classes", 0x3F54045F, FrameSection(s_, s_.classes, kClassesSentinel), true);
        add("AcDb:AuxHeader", 0x54F0050A, s_.auxHeader.empty() ? MinimalAuxHeader(s_) : s_.auxHeader, true);
        add("AcDb:Header", 0x32B803D9, FrameSection(s_, s_.header, kHeaderSentinel), true);

        out_.Zeros(kPagesStart);
        std::uint64_t summaryAt = 0, previewAt = 0, appInfoAt = 0;
        for (Section& section : sections) {
            const std::uint64_t start = out_.size();
            // Pages have no head in this version, so the section's data starts at the page's own
            // address. The image addresses hold because the section is stored unencoded.
            if (std::strcmp(section.name, "AcDb:Preview") == 0) {
                section.data =
                    FramePreview(s_.preview.empty() ? MinimalPreview() : s_.preview, start + kPreviewPayloadOffset);
                previewAt = start;
            }
            if (std::strcmp(section.name, "AcDb:SummaryInfo") == 0) summaryAt = start;
            if (std::strcmp(section.name, "AcDb:AppInfo") == 0) appInfoAt = start;
            WritePages(section);
        }

        std::uint64_t header[kHeaderFields] = {};
        // Built after the loop above, since it copies the page lists and sizes that WritePages
        // sets.
        const auto sectionMap = SectionMap(sections);
        const Packed packedSections = Pack(sectionMap.data(), sectionMap.size());
        const std::uint64_t sectionMapId = nextPageId_++;
        pages_.push_back({WriteSystemPage(packedSections), sectionMapId});

        // The page map lists itself; stored as it is, its size is known beforehand.
        const std::uint64_t pageMapId = nextPageId_++;
        const std::uint64_t pageMapAt = out_.size();
        // Counts the page map's own entry, with 16 bytes for each. If 20 pages are listed so far,
        // the map is 21 * 16 = 336 bytes, which takes two codewords, 510 bytes, and so a page of
        // 0x200.
        const std::size_t pageMapSize = (pages_.size() + 1) * 16;
        // The entry goes in before the page is written, so SystemPageSize must return exactly what
        // WriteSystemPage will produce.
        pages_.push_back({SystemPageSize(pageMapSize), pageMapId});
        ByteSink pageMap;
        for (const auto& [size, id] : pages_) {
            pageMap.U64(size);
            pageMap.U64(id);
        }
        const Packed packedPages{pageMap.Take(), pageMapSize};
        WriteSystemPage(packedPages);

        const std::uint64_t headerCopyAt = out_.size();
        header[0] = 0x70;
        // The size of the finished file: the header copy is the last thing in it and takes 0x400
        // bytes.
        header[1] = headerCopyAt + 0x400;
        header[2] = PageCrc64(packedPages.bytes.data(), packedPages.bytes.size());
        header[3] = 1;
        header[7] = pageMapAt - kPagesStart;
        header[8] = pageMapId;
        header[9] = headerCopyAt - kPagesStart;
        header[10] = packedPages.bytes.size();
        header[11] = packedPages.size;
        header[12] = pages_.size();
        header[13] = pageMapId;
        header[14] = 0x20;
        header[15] = 0x40;
        header[16] = header[2];  // the page map is stored as it is
        header[17] = 0xF800;
        header[18] = 4;
        header[19] = 1;
        // Includes the nameless entry that SectionMap puts at the end.
        header[20] = sections.size() + 1;
        header[21] = PageCrc64(sectionMap.data(), sectionMap.size());
        header[22] = packedSections.bytes.size();
        header[24] = sectionMapId;
        header[25] = packedSections.size;
        header[26] = PageCrc64(packedSections.bytes.data(), packedSections.bytes.size());
        header[27] = 1;
        header[29] = 0x60100;
        // Called twice: with the last field zero to compute the CRC, then again to get the bytes
        // with the CRC in place.
        auto serialize = [&] {
            ByteSink sink;
            for (std::uint64_t v : header) sink.U64(v);
            return sink.Take();
        };
        // The last field is the CRC of them all with itself zero.
        header[kHeaderFields - 1] = HeaderCrc64(serialize().data(), sizeof header);
        const std::vector<std::uint8_t> fields = serialize();

        // 32 bytes in front of the header fields: a CRC and a key, left zero, the CRC of the fields
        // as stored, and their stored size, negative for fields stored uncompressed.
        ByteSink block;
        block.Zeros(16);
        block.U64(HeaderCrc64(fields.data(), fields.size()));
        // The fields take 0x110 bytes, so this stores -0x110, which is 0xFFFFFEF0.
        block.U32(static_cast<std::uint32_t>(-static_cast<std::int32_t>(sizeof header)));
        block.U32(0);
        block.Raw(fields);
        // The 32 leading bytes and 0x110 of fields come to 304, padded to three full blocks of
        // 239. Encoding makes 765 bytes of them, and zeros fill up to 0x400.
        block.PadTo(3 * kSystemBlockData);
        std::vector<std::uint8_t> protectedHeader =
            EncodeInterleaved(block.bytes().data(), block.size(), kSystemBlockData);
        protectedHeader.resize(0x400, 0);
        out_.Raw(protectedHeader);

        auto& b = out_.bytes();
        std::memcpy(b.data(), SignatureOf(s_.version), 6);
        b[0x0B] = s_.maintenance;
        b[0x0C] = 3;
        out_.Put32At(0x0D, static_cast<std::uint32_t>(previewAt));
        b[0x11] = ReleaseNumber(s_.version);
        b[0x12] = s_.maintenance;
        b[0x13] = static_cast<std::uint8_t>(s_.codePage);
        b[0x14] = static_cast<std::uint8_t>(s_.codePage >> 8);
        out_.Put32At(0x20, static_cast<std::uint32_t>(summaryAt));
        out_.Put32At(0x28, 0x80);
        out_.Put32At(0x2C, static_cast<std::uint32_t>(appInfoAt));
        // The same bytes as the copy at the end of the file; they run from 0x80 to the first page
        // at 0x480.
        std::copy(protectedHeader.begin(), protectedHeader.end(), b.begin() + 0x80);
        // Runs after the 32-bit addresses are set, but throws before a file with cut-off values
        // could be returned.
        if (b.size() > 0xFFFFFFFFu) throw DwgWriteError("the drawing is too large for a DWG file");
        return out_.Take();
    }

private:
    // Computes a system page's size from its unpadded length, before the page exists. 100 bytes
    // round up to 104, fit one codeword of 255 and take a page of 0x100; a length of zero still
    // counts as one block.
    static std::uint64_t SystemPageSize(std::size_t stored) {
        const std::size_t blocks =
            std::max<std::size_t>(1, (RoundUp(stored, 8) + kSystemBlockData - 1) / kSystemBlockData);
        return RoundUp(blocks * 255, 0x20);
    }

    void WritePages(Section& section) {
        // Has to come before the loop, as it can lengthen the data and move it, while `chunk`
        // points into it.
        if (section.encoded) PadUntilLastPageCompresses(section.data);
        section.maxPage = section.encoded ? kMaxPageData : RoundUp(std::max<std::size_t>(section.data.size(), 1), 0x20);
        // An empty section gets no page at all. An unencoded one fits in a single page, because
        // its maxPage is its own size rounded up.
        for (std::uint64_t offset = 0; offset < section.data.size(); offset += section.maxPage) {
            const std::size_t n = std::min<std::uint64_t>(section.maxPage, section.data.size() - offset);
            const std::uint8_t* chunk = section.data.data() + offset;
            const std::uint64_t id = nextPageId_++;
            const std::size_t start = out_.size();
            Packed packed = section.encoded ? Pack(chunk, n) : Packed{std::vector<std::uint8_t>(chunk, chunk + n), n};
            if (section.encoded) {
                // Pads a copy to a multiple of 8 for the encoder; packed.bytes keeps its length,
                // which the section map records and the CRC covers.
                std::vector<std::uint8_t> padded = packed.bytes;
                padded.resize(RoundUp(padded.size(), 8), 0);
                out_.Raw(EncodeInterleaved(padded.data(), padded.size(), kPageBlockData));
            } else {
                out_.Raw(packed.bytes);
            }
            // Rounding the file position also rounds the page size, because pages start on
            // multiples of 0x20 from 0x480 on.
            out_.PadTo(RoundUp(out_.size(), 0x20));
            const std::uint64_t pageSize = out_.size() - start;
            pages_.push_back({pageSize, id});
            section.pages.push_back({offset, pageSize, id, n, packed.bytes.size(), PageChecksum2007(chunk, n),
                                     PageCrc64(packed.bytes.data(), packed.bytes.size())});
        }
    }

    // Returns the page's size in the file.
    std::uint64_t WriteSystemPage(const Packed& packed) {
        const std::size_t start = out_.size();
        std::vector<std::uint8_t> padded = packed.bytes;
        padded.resize(RoundUp(padded.size(), 8), 0);
        out_.Raw(EncodeInterleaved(padded.data(), padded.size(), kSystemBlockData));
        // Padding to the computed size keeps the page in step with the entry Run() has already
        // made for the page map.
        out_.PadTo(start + SystemPageSize(packed.bytes.size()));
        return out_.size() - start;
    }

    std::vector<std::uint8_t> SectionMap(const std::vector<Section>& sections) const {
        ByteSink map;
        auto describe = [&](const char* name, std::uint64_t hash, std::uint64_t size, std::uint64_t maxPage,
                            bool encoded, const std::vector<Section::Page>& pages) {
            const std::size_t nameLength = std::strlen(name);
            map.U64(size);
            map.U64(maxPage);
            map.U64(0);  // not encrypted
            map.U64(hash);
            // The name's length in bytes as 16-bit characters with the terminating zero:
            // "AcDb:Header" has 11 letters and gives 24. A nameless entry gives 0 and writes no
            // name.
            map.U64(nameLength == 0 ? 0 : (nameLength + 1) * 2);
            map.U64(0);
            map.U64(encoded ? 4 : 1);
            map.U64(pages.size());
            if (nameLength > 0) {
                // Runs up to and including nameLength, so the terminating zero is written too.
                for (std::size_t i = 0; i <= nameLength; ++i) map.U16(static_cast<std::uint8_t>(name[i]));
            }
            for (const Section::Page& p : pages) {
                map.U64(p.offset);
                map.U64(p.storedSize);
                map.U64(p.id);
                map.U64(p.size);
                map.U64(p.compressedSize);
                map.U64(p.checksum);
                map.U64(p.crc);
            }
        };
        // Lists the sections in the reverse of their file order, from AcDb:Header to
        // AcDb:SummaryInfo, with the nameless entry last.
        for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
            describe(it->name, it->hash, it->data.size(), it->maxPage, it->encoded, it->pages);
        }
        describe("", 0, 0, kMaxPageData, true, {});
        return map.Take();
    }

    const DwgSectionsOut& s_;
    ByteSink out_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pages_;  // size and id, in file order
    std::uint64_t nextPageId_ = 1;
};

}  // namespace

std::vector<std::uint8_t> WriteLayoutR2007(const DwgSectionsOut& s) { return Writer2007(s).Run(); }

}  // namespace dwgio
