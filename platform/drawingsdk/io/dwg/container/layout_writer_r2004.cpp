// AC1018, AC1024 and later: data pages of named sections, a section map and a page map in
// system pages, and an encrypted file header pointing at both maps.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/drawingsdk/io/dwg/container/compress.h"
#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/dwg/container/layout_writer.h"

namespace dwgio {
namespace {

// The uncompressed size of a page in a compressed section; the stored page is usually smaller.
constexpr std::uint32_t kMaxPageData = 0x7400;
constexpr std::uint32_t kDataPageType = 0x4163043B;
constexpr std::uint32_t kPageMapType = 0x41630E3B;
constexpr std::uint32_t kSectionMapType = 0x4163003B;
constexpr std::size_t kFileHeaderSize = 0x100;
constexpr std::size_t kEncryptedHeaderSize = 0x6C;

std::size_t RoundUp32(std::size_t n) { return (n + 0x1F) & ~std::size_t(0x1F); }

// A section on its way to the file. WriteDataPages sets maxPage and pages, and SectionMap reads
// them afterwards. A page's offset is its position in the uncompressed section, not in the file,
// and its storedSize leaves out the page head and the padding.
struct Section {
    const char* name;
    std::uint32_t id;
    std::vector<std::uint8_t> data;
    bool compressed;
    std::uint32_t maxPage = 0;
    struct Page {
        std::uint32_t id, storedSize;
        std::uint64_t offset;
    };
    std::vector<Page> pages;
};

// A line of the page map. It holds no address: a page lies at 0x100 plus the sizes of the pages
// listed before it, so entries must be added in file order and pages must leave no gaps.
struct PageEntry {
    std::uint32_t id, size;
};

// The file header's second half and its copy at the end are XORed with this generator's bytes.
void Scramble(std::uint8_t* data, std::size_t size) {
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < size; ++i) {
        // The state wraps at 32 bits, and bits 16 to 23 give the byte. From seed 1 the first state
        // is 0x29E2C0, so the first byte is XORed with 0x29. Since this is an XOR, a second call
        // restores the data.
        seed = seed * 0x343FD + 0x269EC3;
        data[i] ^= static_cast<std::uint8_t>(seed >> 16);
    }
}

// Writes one file per object: Run() hands the buffer away and leaves the page list and the id
// counter used up. The order is data pages, section map, page map, header copy, since each of
// these needs ids or addresses from the ones before it. The sections passed in must outlive the
// writer.
class PagedWriter {
public:
    explicit PagedWriter(const DwgSectionsOut& s) : s_(s) {}

    std::vector<std::uint8_t> Run() {
        ByteSink objects;
        objects.U32(kObjectsStartMarker);
        objects.Raw(s_.objects);
        // Includes the four marker bytes. It is read here because Take() below hands the bytes
        // over before ObjectFreeSpace needs their size.
        const std::uint64_t objectsSize = objects.size();
        // Numbered as readers expect them; written in the order below.
        std::vector<Section> sections;
        sections.push_back({"AcDb:SummaryInfo",
                            9,
                            s_.summaryInfo.empty() ? MinimalSummaryInfo(s_.version) : s_.summaryInfo,
                            false,
                            0,
                            {}});
        // Framed when its page's address is known.
        sections.push_back({"AcDb:Preview", 10, {}, false, 0, {}});
        sections.push_back({"AcDb:AppInfo", 11, ApplicationInfo(), false, 0, {}});
        sections.push_back({"AcDb:FileDepList", 12, FileDependencies(), false, 0, {}});
        if (!s_.dataStore.empty() && s_.version >= DwgVersion::R2013) {
            sections.push_back({"AcDb:AcDsPrototype_1b", 13, s_.dataStore, true, 0, {}});
        }
        sections.push_back({"AcDb:RevHistory", 8, RevisionHistory(), true, 0, {}});
        sections.push_back({"AcDb:AcDbObjects", 7, objects.Take(), true, 0, {}});
        sections.push_back({"AcDb:ObjFreeSpace", 6, ObjectFreeSpace(s_, objectsSize), true, 0, {}});
        sections.push_back({"AcDb:Template", 5, TemplateSection(s_.version), true, 0, {}});
        // Offsets are relative to the objects section here, not to the file; the base of 4 skips
        // the marker at its start, so offset 0 in s.objects becomes 4.
        sections.push_back({"AcDb:Handles", 4, BuildHandleMap(s_.objectMap, 4), true, 0, {}});
        sections.push_back({"AcDb:Classes", 3, FrameSection(s_, s_.classes, kClassesSentinel), true, 0, {}});
        sections.push_back(
            {"AcDb:AuxHeader", 2, s_.auxHeader.empty() ? MinimalAuxHeader(s_) : s_.auxHeader, true, 0, {}});
        sections.push_back({"AcDb:Header", 1, FrameSection(s_, s_.header, kHeaderSentinel), true, 0, {}});

        out_.Zeros(kFileHeaderSize);
        std::uint32_t summaryAt = 0, previewAt = 0, appInfoAt = 0;
        for (Section& section : sections) {
            // Where the section's data will lie: behind the 32-byte head of its first page. It
            // must be computed before WriteDataPages appends that page.
            const std::size_t start = out_.size() + 32;
            // The image list holds file addresses, which works because this section is stored
            // uncompressed in one page, directly behind the head.
            if (section.id == 10)
                section.data =
                    FramePreview(s_.preview.empty() ? MinimalPreview() : s_.preview, start + kPreviewPayloadOffset);
            WriteDataPages(section);
            if (section.id == 9) summaryAt = static_cast<std::uint32_t>(start);
            if (section.id == 10) previewAt = static_cast<std::uint32_t>(start);
            if (section.id == 11) appInfoAt = static_cast<std::uint32_t>(start);
        }
        // The section map lists the data pages of the sections, so it is built after the last of
        // them. Its own page appears in the page map alone.
        const std::uint32_t sectionMapId = nextPageId_++;
        pages_.push_back(
            {sectionMapId, static_cast<std::uint32_t>(WriteSystemPage(kSectionMapType, SectionMap(sections), 0))});
        const std::uint32_t pageMapId = nextPageId_++;
        const std::uint64_t pageMapAt = out_.size();
        const std::uint32_t pageMapSize = WritePageMap(pageMapId);

        // The fields fill 0x6C bytes and the rest stays zero until Scramble, so the tail in the
        // file is the bare generator output. The total of 0x80 bytes fills the file header from
        // 0x80 up to the first page at 0x100.
        std::uint8_t header[kEncryptedHeaderSize + 0x14] = {};
        // Twelve bytes: the eleven letters and the terminating zero.
        std::memcpy(header, "AcFssFcAJMB", 12);
        Put32(header + 0x10, 0x6C);
        Put32(header + 0x14, 0x04);
        Put32(header + 0x24, 1);
        Put32(header + 0x28, pageMapId);
        // The end of the last page, counted from 0x100: a page map at 0x5000 with a size of 0x80
        // gives 0x4F80.
        Put64(header + 0x2C, pageMapAt + pageMapSize - kFileHeaderSize);
        // The copy of this header after the last page.
        const std::uint64_t copyAt = out_.size() + 20;
        Put64(header + 0x34, copyAt);
        // Both system pages are in the list by now, since WritePageMap adds its own entry before
        // it returns.
        Put32(header + 0x40, static_cast<std::uint32_t>(pages_.size()));
        Put32(header + 0x44, 0x20);
        Put32(header + 0x48, 0x80);
        Put32(header + 0x4C, 0x40);
        Put32(header + 0x50, pageMapId);
        Put64(header + 0x54, pageMapAt - kFileHeaderSize);
        Put32(header + 0x5C, sectionMapId);
        Put32(header + 0x60, pageMapId);
        // Computed while its own field is still zero, after the other fields are set and before
        // scrambling. A field changed after this point would no longer match.
        Put32(header + 0x68, Crc32(header, kEncryptedHeaderSize));
        Scramble(header, sizeof header);

        // An empty page map header, then the copy.
        out_.U32(kPageMapType);
        out_.Zeros(8);
        out_.U32(2);
        out_.U32(0);
        out_.Raw(header, kEncryptedHeaderSize);

        // Taken after the last append, because growing the buffer could move the bytes this refers
        // to.
        auto& b = out_.bytes();
        const char* signature = SignatureOf(s_.version);
        std::memcpy(b.data(), signature, 6);
        b[0x0B] = s_.maintenance;
        b[0x0C] = 3;
        Put32(&b[0x0D], previewAt);
        b[0x11] = ReleaseNumber(s_.version);
        b[0x12] = s_.maintenance;
        b[0x13] = static_cast<std::uint8_t>(s_.codePage);
        b[0x14] = static_cast<std::uint8_t>(s_.codePage >> 8);
        Put32(&b[0x20], summaryAt);
        Put32(&b[0x28], 0x80);
        Put32(&b[0x2C], appInfoAt);
        std::memcpy(&b[0x80], header, sizeof header);
        return out_.Take();
    }

private:
    static void Put32(std::uint8_t* p, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    static void Put64(std::uint8_t* p, std::uint64_t v) {
        Put32(p, static_cast<std::uint32_t>(v));
        Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
    }

    void WriteDataPages(Section& section) {
        // Uncompressed sections take one page of their size rounded up; compressed ones are cut
        // into pages of kMaxPageData, each compressed from its full, zero-padded size.
        section.maxPage = section.compressed
                              ? kMaxPageData
                              : static_cast<std::uint32_t>(std::max<std::size_t>(RoundUp32(section.data.size()), 0x20));
        std::vector<std::uint8_t> chunk;
        // The test for offset 0 gives an empty section one page of zeros. A compressed section of
        // 0xE900 bytes gets three pages, at offsets 0, 0x7400 and 0xE800.
        for (std::uint64_t offset = 0; offset < section.data.size() || offset == 0; offset += section.maxPage) {
            const std::size_t n = std::min<std::uint64_t>(section.maxPage, section.data.size() - offset);
            chunk.assign(section.data.begin() + static_cast<std::ptrdiff_t>(offset),
                         section.data.begin() + static_cast<std::ptrdiff_t>(offset + n));
            // Pads the last page with zeros to the full page size. The section map still records
            // the real length, from section.data.size().
            chunk.resize(section.maxPage, 0);
            const std::vector<std::uint8_t> stored =
                section.compressed ? Compress2004(chunk.data(), chunk.size()) : chunk;
            const std::uint32_t id = nextPageId_++;
            const std::uint64_t address = out_.size();
            if (address > 0xFFFFFFFFu) throw DwgWriteError("the drawing is too large for a DWG file");
            // Head, stored bytes and padding together: 0x1234 stored bytes give 0x1254, rounded up
            // to 0x1260.
            const std::uint32_t pageSize = static_cast<std::uint32_t>(RoundUp32(32 + stored.size()));
            std::uint8_t head[32] = {};
            Put32(head, kDataPageType);
            Put32(head + 4, section.id);
            Put32(head + 8, static_cast<std::uint32_t>(stored.size()));
            Put32(head + 12, pageSize);
            Put64(head + 16, offset);
            const std::uint32_t dataSum = PageChecksum(0, stored.data(), stored.size());
            Put32(head + 28, dataSum);
            // The data checksum seeds that of the head, which is taken with the data checksum
            // already in place and this field still zero. Both steps must come before the masking
            // below.
            Put32(head + 24, PageChecksum(dataSum, head, 32));
            // The mask depends on where the page lies, so a finished page cannot be moved without
            // masking its head again. At 0x100 it is 0x4164526B.
            const std::uint32_t mask = 0x4164536B ^ static_cast<std::uint32_t>(address);
            for (int w = 0; w < 8; ++w) {
                std::uint32_t v = 0;
                std::memcpy(&v, head + w * 4, 4);
                Put32(head + w * 4, v ^ mask);
            }
            out_.Raw(head, 32);
            out_.Raw(stored);
            out_.PadTo(address + pageSize);
            // The page map needs the full size in the file, the section map the stored bytes
            // without head and padding.
            pages_.push_back({id, pageSize});
            section.pages.push_back({id, static_cast<std::uint32_t>(stored.size()), offset});
            if (section.data.empty()) break;
        }
    }

    std::vector<std::uint8_t> SectionMap(const std::vector<Section>& sections) const {
        ByteSink map;
        // One more than the sections, for the nameless entry described first.
        const std::uint32_t count = static_cast<std::uint32_t>(sections.size() + 1);
        map.U32(count);
        map.U32(2);
        map.U32(kMaxPageData);
        map.U32(0);
        map.U32(count);
        auto describe = [&](const char* name, std::uint64_t size, std::uint32_t maxPage, bool compressed,
                            std::uint32_t id, const std::vector<Section::Page>& pages) {
            map.U64(size);
            map.U32(static_cast<std::uint32_t>(pages.size()));
            map.U32(maxPage);
            map.U32(1);
            map.U32(compressed ? 2 : 1);
            map.U32(id);
            map.U32(0);  // not encrypted
            std::uint8_t field[64] = {};
            // Copies at most 63 characters into the zeroed field, so a terminating zero remains.
            std::strncpy(reinterpret_cast<char*>(field), name, 63);
            map.Raw(field, 64);
            for (const Section::Page& p : pages) {
                map.U32(p.id);
                map.U32(p.storedSize);
                map.U64(p.offset);
            }
        };
        describe("", 0, kMaxPageData, true, 0, {});
        std::vector<const Section*> byId;
        for (const Section& s : sections) byId.push_back(&s);
        // File order differs from map order: the map runs from the highest id down to 1, after the
        // nameless entry with id 0. Sorting pointers leaves the sections and their page lists
        // uncopied.
        std::sort(byId.begin(), byId.end(), [](const Section* a, const Section* b) { return a->id > b->id; });
        for (const Section* s : byId) describe(s->name, s->data.size(), s->maxPage, s->compressed, s->id, s->pages);
        return map.Take();
    }

    // Returns the page's size in the file (header, data and padding).
    std::size_t WriteSystemPage(std::uint32_t type, const std::vector<std::uint8_t>& data, std::size_t minimumSize) {
        const auto stored = Compress2004(data.data(), data.size());
        std::uint8_t head[20] = {};
        Put32(head, type);
        Put32(head + 4, static_cast<std::uint32_t>(data.size()));
        Put32(head + 8, static_cast<std::uint32_t>(stored.size()));
        Put32(head + 12, 2);
        // The reverse of the data pages: the head is summed first, with this field still zero, and
        // the result seeds the sum over the stored bytes.
        Put32(head + 16, PageChecksum(PageChecksum(0, head, 20), stored.data(), stored.size()));
        const std::size_t start = out_.size();
        out_.Raw(head, 20);
        out_.Raw(stored);
        out_.PadTo(start + std::max(RoundUp32(20 + stored.size()), minimumSize));
        return out_.size() - start;
    }

    // The page map lists itself, so its own size is settled by trying a size until it fits.
    std::uint32_t WritePageMap(std::uint32_t id) {
        const std::size_t start = out_.size();
        std::size_t size = 0x20;
        // Each try writes the page with the assumed size in its own entry. If 0x20 is assumed and
        // the page takes 0x60, it is removed and written again with 0x60 as both entry and
        // minimum. The minimum keeps a better-compressing retry from coming out smaller, so the
        // size can only grow until it matches.
        for (;;) {
            ByteSink map;
            for (const PageEntry& p : pages_) {
                map.U32(p.id);
                map.U32(p.size);
            }
            map.U32(id);
            map.U32(static_cast<std::uint32_t>(size));
            const std::size_t written = WriteSystemPage(kPageMapType, map.Take(), size);
            if (written == size) break;
            // Drops the failed try, so the next one starts at the same address.
            out_.bytes().resize(start);
            size = written;
        }
        // Added after the loop, because each try appends this entry to the map by itself.
        pages_.push_back({id, static_cast<std::uint32_t>(size)});
        return static_cast<std::uint32_t>(size);
    }

    const DwgSectionsOut& s_;
    ByteSink out_;
    std::vector<PageEntry> pages_;
    // Ids start at 1 and follow file order, with data and system pages sharing the one sequence.
    std::uint32_t nextPageId_ = 1;
};

}  // namespace

std::vector<std::uint8_t> WriteLayoutR2004(const DwgSectionsOut& s) { return PagedWriter(s).Run(); }

}  // namespace dwgio
