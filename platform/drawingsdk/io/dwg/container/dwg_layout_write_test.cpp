// The layout writer: every corpus drawing, taken apart by the layout reader and laid out again in
// its own version, reads back with the same section payloads and no check failures, gives the
// same drawing through the full reader, and opens in an independent reader with the same
// entity counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/dwg/container/dwg_write_sections.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/container/object_map.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Copy(ByteView v) { return Bytes(v.data, v.data + v.size); }

// Owned copies of a drawing's sections, ready for WriteDwgLayout, with object offsets counted from
// the first object instead of from the start of DwgFile::objects.
struct Laid {
    DwgSectionsOut sections;
    std::uint64_t firstObject = 0;  // where the objects data starts in DwgFile::objects
};

// The sections of a read file as the section encoder hands them over.
Laid SectionsOf(DwgFile& file) {
    ObjectMap map;
    map.Read(file);
    Laid out;
    DwgSectionsOut& s = out.sections;
    s.version = file.version;
    s.maintenance = file.maintenance;
    s.codePage = file.codePage;
    s.header = Copy(file.header);
    s.classes = Copy(file.classes);
    s.preview = Copy(file.preview);
    s.summaryInfo = Copy(file.summaryInfo);
    s.auxHeader = Copy(file.auxHeader);
    s.dataStore = Copy(file.dataStore);
    // Starting at the end lets the loop bring this down to the lowest offset in the map, whatever
    // order the entries have.
    std::uint64_t first = file.objects.size, end = file.objects.size;
    for (const ObjectLocation& e : map.entries()) first = std::min<std::uint64_t>(first, e.offset);
    // AC1015 objects lie in the file between the classes and the handle map.
    if (file.version == DwgVersion::R2000) end = static_cast<std::uint64_t>(file.handles.data - file.bytes.data());
    // Both bounds count from objects.data. The AC1015 end is measured from the start of the file,
    // so for that version the objects view has to begin there too.
    s.objects.assign(file.objects.data + first, file.objects.data + end);
    for (const ObjectLocation& e : map.entries()) {
        // With the first object at 100, offsets 100 and 160 become 0 and 60. This makes maps
        // comparable between two files whose objects start at different places.
        s.objectMap.push_back({e.handle, static_cast<std::uint32_t>(e.offset - first)});
    }
    out.firstObject = first;
    return out;
}

// Keeps the file's bytes next to the DwgFile read from them, because its views may point into
// those bytes. A copy of this struct would still have views into the buffer of the one it was
// copied from.
struct Parsed {
    Bytes bytes;
    DwgFile file;
    explicit Parsed(Bytes b) : bytes(std::move(b)) {
        // Taken from the member, since the parameter has been moved from by now.
        file.bytes = {bytes.data(), bytes.size()};
        ReadDwgLayout(file);
    }
};

std::vector<fs::path> Drawings(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // The rfind from position 0 is a starts-with test, and an empty prefix accepts every name.
        // The extension is compared with case, so ".DWG" is passed over.
        if (e.path().extension() == ".dwg" && name.rfind(prefix, 0) == 0) out.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting keeps runs and their traces alike.
    std::sort(out.begin(), out.end());
    return out;
}

// One line per entity with handle, type and layer, so that a failed comparison shows which
// entities differ rather than two long DXF texts.
std::string Entities(const Bytes& bytes) {
    const DwgReadResult r = ReadDwgAsDxf(bytes.data(), bytes.size());
    std::string listing;
    for (const auto& [handle, e] : testing::ContentsOf(testing::ParseAsciiDxf(BinaryDxfToAscii(r.dxf))).entities) {
        listing += handle + " " + e.type + " " + e.layer + "\n";
    }
    return listing;
}

// The preview with the file addresses of its images left out.
Bytes PreviewImages(ByteView v) {
    Bytes out = Copy(v);
    // Byte 0 is the number of 9-byte records that follow. Bytes 1 to 4 of each are cleared: bytes
    // 2 to 5 of the preview for the first record, 11 to 14 for the second. The size test stops at
    // a record that is cut short, and the rest of each record is still compared.
    for (std::size_t i = 0; !out.empty() && i < out[0] && 1 + (i + 1) * 9 <= out.size(); ++i) {
        std::fill(out.begin() + 1 + i * 9 + 1, out.begin() + 1 + i * 9 + 5, 0);
    }
    return out;
}

void ExpectSameView(ByteView a, ByteView b, const char* what) {
    // Sizes are compared first, because std::equal would otherwise read past the end of a shorter
    // b.
    EXPECT_TRUE(a.size == b.size && std::equal(a.data, a.data + a.size, b.data))
        << what << " differs (" << a.size << " vs " << b.size << " bytes)";
}

// Corpus folder and file name prefix.
class DwgRelayout : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// Works in two passes. The first writes each drawing anew, compares it section by section and as
// DXF, and saves it; the second hands all originals and rewritten files to the independent reader
// in one call and compares them in pairs.
TEST_P(DwgRelayout, ReadsBackTheSameHereAndInAnIndependentReader) {
    velmora::testing::TempEnvironment env;
    const auto [folder, prefix] = GetParam();
    // Both lists grow together at the end of a round, so written[i] is always the rewrite of
    // originals[i], and a skipped drawing is in neither.
    std::vector<fs::path> originals, written;
    for (const fs::path& path : Drawings(velmora::testing::SamplesDir(folder), prefix)) {
        SCOPED_TRACE(path.string());
        Parsed original(testing::ReadBytes(path));
        // The writer refuses versions older than AC1015, as RefusesWhatCannotBeLaidOut checks.
        if (original.file.version == DwgVersion::R13 || original.file.version == DwgVersion::R14) continue;
        // This drawing is excused only from the comparison through the full reader; its sections,
        // objects and handle map must still match.
        const bool damagedOnPurpose = path.filename() == "gh44-error.dwg";
        Laid laid = SectionsOf(original.file);
        Bytes out;
        ASSERT_NO_THROW(out = WriteDwgLayout(laid.sections));
        Parsed back(out);
        EXPECT_EQ(back.file.version, original.file.version);
        EXPECT_EQ(back.file.maintenance, original.file.maintenance);
        EXPECT_EQ(back.file.codePage, original.file.codePage);
        // Expected even where the original has warnings of its own, as these are not looked at.
        EXPECT_EQ(back.file.warnings, std::vector<std::string>{});
        ExpectSameView(back.file.header, original.file.header, "header");
        ExpectSameView(back.file.classes, original.file.classes, "classes");
        EXPECT_EQ(PreviewImages(back.file.preview), PreviewImages(original.file.preview));
        ExpectSameView(back.file.auxHeader, original.file.auxHeader, "aux header");
        ExpectSameView(back.file.dataStore, original.file.dataStore, "data store");
        // Where the drawing has none, the writer adds an empty one.
        if (original.file.summaryInfo.size > 0)
            ExpectSameView(back.file.summaryInfo, original.file.summaryInfo, "summary info");
        // The objects data, and each object at the same place in it.
        Laid again = SectionsOf(back.file);
        // The rewritten range may be longer, since it runs up to the handle map or the end of the
        // view and not to the end of the last object. Its beginning must equal the original's
        // bytes.
        EXPECT_TRUE(
            again.sections.objects.size() >= laid.sections.objects.size() &&
            std::equal(laid.sections.objects.begin(), laid.sections.objects.end(), again.sections.objects.begin()))
            << "objects differ";
        EXPECT_TRUE(again.sections.objectMap.size() == laid.sections.objectMap.size() &&
                    std::equal(laid.sections.objectMap.begin(), laid.sections.objectMap.end(),
                               again.sections.objectMap.begin(),
                               [](const DwgObjectOffset& a, const DwgObjectOffset& b) {
                                   return a.handle == b.handle && a.offset == b.offset;
                               }))
            << "handle map differs";
        // The full reader makes the same drawing of both; where not, the entities tell how.
        if (!damagedOnPurpose && ReadDwgAsDxf(out.data(), out.size()).dxf !=
                                     ReadDwgAsDxf(original.bytes.data(), original.bytes.size()).dxf) {
            EXPECT_EQ(Entities(out), Entities(original.bytes));
            // Fails in its own right, because two DXF texts can differ while their entity listings
            // agree.
            ADD_FAILURE() << "the drawing read from the written file differs";
        }

        originals.push_back(path);
        written.push_back(env.root() / path.filename());
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the independent reader opens it.
        std::ofstream(written.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    }
    // A folder that yields no drawing must fail here, or the test would pass without having
    // compared anything.
    ASSERT_FALSE(originals.empty());

    // Comes after the first pass, so the comparisons with our own reader run even where the
    // independent one is missing.
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    std::vector<fs::path> all = originals;
    all.insert(all.end(), written.begin(), written.end());
    const auto views = testing::ReadWithIndependentDwgReader(all);
    for (std::size_t i = 0; i < originals.size(); ++i) {
        const auto& theirs = views[i];
        // Results are taken to follow the order of the paths, originals first: with 3 drawings,
        // views[0] belongs with views[3].
        const auto& ours = views[originals.size() + i];
        SCOPED_TRACE(originals[i].string());
        EXPECT_EQ(ours.failure, theirs.failure);
        // Flags the original also raises are let through. With 6 for the original, 2 for ours
        // gives 0 and passes, while 10 leaves 8 and fails.
        EXPECT_EQ(ours.error & ~theirs.error, 0u)
            << "new error flags " << ours.error << " (original " << theirs.error << ")";
        EXPECT_EQ(ours.objects, theirs.objects);
        EXPECT_EQ(ours.entities, theirs.entities);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DwgRelayout,
                         ::testing::Values(std::make_pair("corpus/2000", ""), std::make_pair("corpus/2004", ""),
                                           std::make_pair("corpus/2007", ""), std::make_pair("corpus/2010", ""),
                                           std::make_pair("corpus/2013", ""), std::make_pair("corpus/2018", ""),
                                           std::make_pair("corpus", "example_")),
                         [](const auto& info) {
                             // Test names may not contain a slash, so "corpus/2007" becomes
                             // "R2007". For plain "corpus", substr(6) is empty, which is still
                             // allowed, while substr(7) would throw; hence the test first.
                             return std::string(info.param.first).substr(6).empty()
                                        ? std::string("Examples")
                                        : "R" + std::string(info.param.first).substr(7);
                         });

// The least a layout needs: a short header and 64 filler bytes with two objects mapped at 0 and
// 16. The filler is no real object data, so this suits the layout reader and not the full one.
DwgSectionsOut Small(DwgVersion version) {
    DwgSectionsOut s;
    s.version = version;
    s.header = {1, 2, 3, 4};
    s.objects = Bytes(64, 0x55);
    s.objectMap = {{1, 0}, {2, 16}};
    return s;
}

TEST(DwgLayoutWrite, RefusesWhatCannotBeLaidOut) {
    struct Case {
        const char* what;
        DwgSectionsOut sections;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"R14", Small(DwgVersion::R14), "older than AC1015"});
    cases.push_back({"no objects", Small(DwgVersion::R2004), "no objects"});
    // Each case starts from sections in order and then breaks one rule in the entry just added.
    cases.back().sections.objects.clear();
    cases.push_back({"unsorted map", Small(DwgVersion::R2000), "ascending"});
    // Only the handles descend here; the offsets still ascend.
    cases.back().sections.objectMap = {{2, 0}, {1, 16}};
    cases.push_back({"offset outside", Small(DwgVersion::R2010), "outside the objects"});
    // The objects are 64 bytes long, so 64 is the first offset that lies outside.
    cases.back().sections.objectMap.push_back({3, 64});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            WriteDwgLayout(c.sections);
            // Reached only if the writer accepts the sections. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const DwgWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// An AC1021 file of ours reads back without check failures (so does every corpus drawing laid out
// again, above), and a changed map or header CRC is reported while the layout still reads.
TEST(DwgLayoutWrite, Ac1021CheckValuesAreFilledAndChecked) {
    const Bytes written = WriteDwgLayout(Small(DwgVersion::R2007));
    // The untouched file must give no warnings, so that those found below come from the changed
    // byte.
    EXPECT_EQ(Parsed(written).file.warnings, std::vector<std::string>{});
    // Each number counts 8-byte header fields from 0, paired with the warning that a change in
    // that field must raise.
    const std::pair<std::size_t, const char*> cases[] = {{2, "CRC mismatch in the page map"},
                                                         {16, "CRC mismatch in the page map"},
                                                         {21, "CRC mismatch in the section map"},
                                                         {26, "CRC mismatch in the section map"},
                                                         {33, "CRC mismatch in the file header"}};
    for (const auto& [field, message] : cases) {
        SCOPED_TRACE(field);
        Bytes bytes = written;
        // Our header fields are stored as they are, after 32 bytes, in three interleaved blocks.
        const std::size_t at = 32 + field * 8;
        // Field 26 is at 32 + 208 = 240, which is byte 1 of block 1, so file offset 0x80 + 1 * 3 +
        // 1 = 0x84. The XOR changes the byte whatever its value.
        bytes[0x80 + (at % 239) * 3 + at / 239] ^= 0x10;
        std::vector<std::string> warnings;
        ASSERT_NO_THROW(warnings = Parsed(bytes).file.warnings);
        // Looked up in the list instead of compared with all of it, so further warnings caused by
        // the same changed byte do no harm.
        EXPECT_NE(std::find(warnings.begin(), warnings.end(), message), warnings.end())
            << ::testing::PrintToString(warnings);
    }
}

}  // namespace
}  // namespace dwgio
