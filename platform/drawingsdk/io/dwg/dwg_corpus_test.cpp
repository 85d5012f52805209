// Every DWG of the sample corpus reads; its entities and layers agree with the DXF the same CAD
// program wrote, and the main entity agrees with the program's own property dump.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/dwg_kinds.h"
#include "platform/drawingsdk/io/dwg/table_records_test_support.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;
using testing::ContentsOf;
using testing::ParseAsciiDxf;

std::vector<fs::path> CorpusDrawings() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(velmora::testing::SamplesDir("corpus"))) {
        if (e.path().extension() == ".dwg") out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Each drawing is read once for all tests of this file.
const DwgReadResult& Read(const fs::path& path) {
    static std::map<fs::path, DwgReadResult> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        const auto bytes = testing::ReadBytes(path);
        it = cache.emplace(path, ReadDwgAsDxf(bytes.data(), bytes.size())).first;
    }
    return it->second;
}

const std::vector<testing::Group>& Groups(const fs::path& path) {
    static std::map<fs::path, std::vector<testing::Group>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.emplace(path, ParseAsciiDxf(BinaryDxfToAscii(Read(path).dxf))).first;
    return it->second;
}

TEST(DwgCorpus, EveryDrawingReadsWithoutLoss) {
    int read = 0;
    for (const fs::path& path : CorpusDrawings()) {
        SCOPED_TRACE(path.string());
        const DwgReadResult& r = Read(path);
        EXPECT_GT(r.statistics.objects, 10u);
        EXPECT_EQ(r.statistics.crcFailures, 0u);
        EXPECT_EQ(r.statistics.unreadable, 0u);
        for (const std::string& w : r.warnings) ADD_FAILURE() << w;
        ++read;
    }
    EXPECT_GE(read, 100);
}

const std::set<std::string> kDecodedObjects = {
    "IMAGEDEF",         "IMAGEDEF_REACTOR", "RASTERVARIABLES",
    "WIPEOUTVARIABLES", "MLINESTYLE",       "SCALE",
    "SORTENTSTABLE",    "ACDBPLACEHOLDER",  "MLEADERSTYLE",
    "PLOTSETTINGS",     "TABLESTYLE",       "ACDB_LEADEROBJECTCONTEXTDATA_CLASS"};

std::string HeaderValue(const std::vector<testing::Group>& groups, const char* variable) {
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i].code == 9 && groups[i].value == variable) return groups[i + 1].value;
    }
    return {};
}

std::uint64_t HandleSeed(const std::vector<testing::Group>& groups) {
    const std::string seed = HeaderValue(groups, "$HANDSEED");
    return seed.empty() ? 0 : std::stoull(seed, nullptr, 16);
}

TEST(DwgCorpus, EntitiesAndLayersMatchThePairedDxf) {
    int compared = 0;
    for (const fs::path& path : CorpusDrawings()) {
        fs::path dxf = path;
        dxf.replace_extension(".dxf");
        if (!fs::exists(dxf)) continue;
        SCOPED_TRACE(path.string());
        const auto& ourGroups = Groups(path);
        const auto theirGroups = ParseAsciiDxf(testing::ReadText(dxf));
        const auto ours = ContentsOf(ourGroups);
        const auto theirs = ContentsOf(theirGroups);
        // A few DXF files were saved from a later state of their drawing (a higher handle seed):
        // there only what both have in common is compared.
        const bool sameState = HandleSeed(theirGroups) <= HandleSeed(ourGroups);
        if (sameState) {
            EXPECT_EQ(ours.layers, theirs.layers);
            EXPECT_EQ(ours.entities.size(), theirs.entities.size());
        }
        for (const auto& [handle, entity] : theirs.entities) {
            if (!sameState && std::stoull(handle, nullptr, 16) >= HandleSeed(ourGroups)) continue;
            auto it = ours.entities.find(handle);
            if (it == ours.entities.end()) {
                ADD_FAILURE() << "entity " << handle << " (" << entity.type << ") is missing";
                continue;
            }
            if (sameState) {
                EXPECT_EQ(it->second.layer, entity.layer) << handle;
            }
            if (testing::DxfVersionLacksKind(HeaderValue(theirGroups, "$ACADVER"), it->second.type)) continue;
            // Kinds kept as data keep their type as well.
            EXPECT_EQ(it->second.type, entity.type) << handle;
        }
        // Objects decoded or kept as data keep their type too.
        for (const auto& [handle, object] : theirs.objects) {
            const bool mustDecode = kDecodedObjects.count(object.type) != 0;
            if (!mustDecode && !IsOwnKeptKind(std::wstring(object.type.begin(), object.type.end()))) continue;
            if (!sameState && std::stoull(handle, nullptr, 16) >= HandleSeed(ourGroups)) continue;
            auto it = ours.objects.find(handle);
            if (it == ours.objects.end() && !mustDecode) continue;  // (a twin saved from a later state)
            EXPECT_TRUE(it != ours.objects.end() && it->second.type == object.type)
                << handle << " " << object.type << " read as " << (it == ours.objects.end() ? "-" : it->second.type);
        }
        ++compared;
    }
    EXPECT_GE(compared, 30);
}

// Text style flags stored as bits: the shape-file and vertical bits agree with the paired DXF.
TEST(DwgCorpus, TextStyleFlagsMatchThePairedDxf) {
    auto styleFlags = [](const std::vector<testing::Group>& groups) {
        std::map<std::string, int> out;
        for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
            if (groups[i].code != 0 || groups[i].value != "STYLE") continue;
            std::string handle;
            int flags = 0;
            for (std::size_t k = i + 1; k < groups.size() && groups[k].code != 0; ++k) {
                if (groups[k].code == 5) handle = groups[k].value;
                if (groups[k].code == 70) flags = std::stoi(groups[k].value);
            }
            out[handle] = flags;
        }
        return out;
    };
    int shapeFiles = 0;
    for (const fs::path& path : CorpusDrawings()) {
        fs::path dxf = path;
        dxf.replace_extension(".dxf");
        if (!fs::exists(dxf)) continue;
        SCOPED_TRACE(path.string());
        const auto ours = styleFlags(Groups(path));
        for (const auto& [handle, flags] : styleFlags(ParseAsciiDxf(testing::ReadText(dxf)))) {
            const auto it = ours.find(handle);
            if (it == ours.end()) continue;
            EXPECT_EQ(it->second & 5, flags & 5) << handle;
            shapeFiles += flags & 1;
        }
    }
    EXPECT_GE(shapeFiles, 5);
}

TEST(DwgCorpus, SavedViewsMatchThePairedDxf) {
    // The twins were saved from windows of different shapes, so their views share the width, the
    // horizontal centre and the direction while height and vertical centre differ.
    // handle -> centre x (12), width (41 as width/height times 40) and direction (16, 26, 36)
    auto views = [](const std::vector<testing::Group>& groups) {
        std::map<std::string, std::map<int, double>> out;
        for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
            if (groups[i].code != 0 || groups[i].value != "VPORT") continue;
            std::string handle;
            std::map<int, double> values;
            for (std::size_t k = i + 1; k < groups.size() && groups[k].code != 0; ++k) {
                const int code = groups[k].code;
                if (code == 5) handle = groups[k].value;
                if (code == 12 || code == 22 || code == 40 || code == 41 || code == 16 || code == 26 || code == 36)
                    values[code] = std::stod(groups[k].value);
            }
            if (values.count(40) && values.count(41)) values[41] *= values[40];
            values.erase(40);
            values.erase(22);
            out[handle] = values;
        }
        return out;
    };
    int compared = 0;
    for (const fs::path& path : CorpusDrawings()) {
        fs::path dxf = path;
        dxf.replace_extension(".dxf");
        // these twins were saved after the view was moved, or from a window of another shape
        if (!fs::exists(dxf) || path.filename() == "Leader.dwg" || path.filename() == "gh109_1.dwg" ||
            path.filename() == "example_2018.dwg")
            continue;
        SCOPED_TRACE(path.string());
        const auto ours = views(Groups(path));
        for (const auto& [handle, expected] : views(ParseAsciiDxf(testing::ReadText(dxf)))) {
            const auto it = ours.find(handle);
            if (it == ours.end()) continue;
            for (const auto& [code, value] : expected) {
                const auto found = it->second.find(code);
                ASSERT_NE(found, it->second.end()) << handle << " group " << code;
                EXPECT_NEAR(found->second, value, 1e-6 * std::max(1.0, std::abs(value))) << handle << " group " << code;
            }
            ++compared;
        }
    }
    EXPECT_GE(compared, 10);
}

// The R14 sample's DXF was saved later than its DWG but holds the same entities and layers.
TEST(DwgCorpus, R14EntitiesHandlesAndLayersEqualThePairedDxf) {
    const fs::path dwg = velmora::testing::SamplesDir("corpus") / "r14/Leader.dwg";
    const auto ours = ContentsOf(Groups(dwg));
    const auto theirs =
        ContentsOf(ParseAsciiDxf(testing::ReadText(velmora::testing::SamplesDir("corpus") / "r14/Leader.dxf")));
    auto kinds = [](const testing::DrawingContents& c) {
        std::map<std::string, std::pair<std::string, std::string>> out;
        for (const auto& [handle, e] : c.entities) out[handle] = {e.type, e.layer};
        return out;
    };
    EXPECT_EQ(kinds(ours), kinds(theirs));
    EXPECT_EQ(ours.layers, theirs.layers);
}

// The handover drawing saved as R14 and as AC1027 holds the same table. The R14 twin is a DXF of
// a version without tables, so the table is compared with the AC1027 save's twin: its size, style,
// block and cells as R14 stores them (texts without the value data AC1021 added).
TEST(DwgCorpus, R14TableReadsAsTheLaterSaveHoldsIt) {
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    const auto ours = ContentsOf(Groups(corpus / "example_r14.dwg")).entities;
    const auto theirs = ContentsOf(ParseAsciiDxf(testing::ReadText(corpus / "example_2013.dxf"))).entities;
    const auto table = ours.find("4F2");
    ASSERT_NE(table, ours.end());
    ASSERT_EQ(table->second.type, "ACAD_TABLE");
    const testing::EntityInfo& expected = theirs.at("4F2");
    auto same = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!testing::SameGroupValue(a[i], b[i])) return false;
        }
        return true;
    };
    for (int code : {342, 343, 11, 21, 141, 142, 171, 172, 173, 174, 175, 176, 178, 145}) {
        EXPECT_TRUE(same(testing::RecordValues(table->second, code), testing::RecordValues(expected, code)))
            << "group " << code;
    }
    // the table's own flags, row and column counts come first; AC1021 repeats these codes per cell
    for (int code : {90, 91, 92}) {
        const auto mine = testing::RecordValues(table->second, code), twin = testing::RecordValues(expected, code);
        ASSERT_FALSE(mine.empty() || twin.empty()) << "group " << code;
        EXPECT_TRUE(testing::SameGroupValue(mine[0], twin[0]))
            << "group " << code << ": " << mine[0] << " vs " << twin[0];
    }
    EXPECT_TRUE(same(testing::RecordValues(table->second, 1), testing::RecordValues(expected, 302)));
}

// Entities by kind as our output names them; entities kept as data count under their class.
std::map<std::string, int> EntityKinds(const std::vector<testing::Group>& groups) {
    std::map<std::string, int> out;
    std::vector<std::string> classes;
    std::string section;
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        const testing::Group& g = groups[i];
        if (g.code == 0 && g.value == "SECTION") section = groups[i + 1].value;
        if (section == "CLASSES" && g.code == 1) classes.push_back(g.value);
        if (g.code != 0 || (section != "ENTITIES" && section != "BLOCKS") || g.value == "SECTION" ||
            g.value == "ENDSEC")
            continue;
        std::string kind = g.value;
        for (std::size_t j = i + 1; kind == "ACAD_PROXY_ENTITY" && j < groups.size() && groups[j].code != 0; ++j) {
            const int type = groups[j].code == 91 ? std::stoi(groups[j].value) - 500 : -1;
            if (type >= 0 && type < static_cast<int>(classes.size())) kind = classes[type];
        }
        ++out[kind];
    }
    return out;
}

TEST(DwgCorpus, R14EntityCountsAgreeWithTheIndependentReader) {
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    std::vector<fs::path> files;
    for (const char* name : {"Leader.dwg", "v.dwg", "Constraints.dwg"})
        files.push_back(velmora::testing::SamplesDir("corpus/r14") / name);
    const auto views = testing::ReadWithIndependentDwgReader(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        EXPECT_EQ(views[i].failure, "");
        EXPECT_EQ(EntityKinds(Groups(files[i])), views[i].entities);
    }
}

// Key properties of the decoded kinds agree with the paired DXF wherever it has them.
TEST(DwgCorpus, DecodedKindsKeyPropertiesMatchThePairedDxf) {
    static const std::map<std::string, std::vector<int>> kKeys = {
        // definition, text, extension line and centre points; flags (kind, text placement), measurement
        {"DIMENSION", {10, 20, 30, 11, 21, 13, 23, 14, 24, 15, 25, 16, 26, 40, 42, 50, 52, 70, 71, 1, 3}},
        {"ARC_DIMENSION", {10, 20, 13, 23, 14, 24, 15, 25, 42, 70}},
        // pattern name and kind, path count, path flags and sizes, edge kinds, pattern lines, seeds
        {"HATCH", {2, 70, 71, 91, 92, 93, 72, 75, 76, 52, 41, 77, 78, 53, 49, 98, 450, 470}},
        {"VIEWPORT", {10, 20, 40, 41, 12, 22, 16, 26, 36, 17, 27, 45, 51, 90}},
        {"IMAGE", {10, 20, 11, 21, 12, 22, 13, 23, 340, 360, 70, 280, 281, 71, 91, 14, 24}},
        {"WIPEOUT", {10, 20, 11, 21, 13, 23, 71, 91, 14, 24}},
        // (DXF adds the hook line's vertex to the ones stored)
        {"LEADER", {3, 71, 72, 73, 74, 340, 213, 223}},
        {"TOLERANCE", {3, 10, 20, 1}},
        {"MLINE", {2, 340, 40, 70, 71, 72, 73, 10, 20, 11, 21, 12, 13, 74, 41, 75}},
        // context data (scale, content base, text and its place, leader roots and lines with
        // their points and markers), then the style, arrow and text style handles and the
        // leader properties (92 is also the saved graphics' size there)
        {"MULTILEADER",
         {270, 300, 40,  10,  20,  30,  41,  140, 145, 174, 175, 176, 177, 290, 304, 11,  21,  340, 12,  22,  13,
          42,  43,  44,  45,  170, 90,  171, 172, 91,  141, 291, 173, 296, 341, 14,  15,  16,  110, 120, 111, 112,
          297, 302, 303, 305, 271, 272, 273, 342, 343, 344, 95,  93,  43,  176, 293, 294, 178, 179, 295}},
        {"IMAGEDEF", {1, 10, 20, 11, 21, 280, 281}},
        {"IMAGEDEF_REACTOR", {90, 330}},
        {"RASTERVARIABLES", {70, 71, 72}},
        {"MLINESTYLE", {2, 70, 3, 62, 51, 52, 71, 49, 6}},
        {"SCALE", {70, 300, 140, 141, 290}},
        {"MLEADERSTYLE",
         {179, 170, 171, 172, 90, 173, 91, 340, 92, 42, 43, 3, 44, 342, 45, 93, 94, 142, 143, 271, 272, 273}},
        {"PLOTSETTINGS", {1, 2, 4, 40, 41, 44, 45, 70, 72, 73, 74, 7, 75, 147, 76, 77, 78}},
        // description, unnamed and selectable flags, members
        {"GROUP", {300, 70, 71, 340}},
        // data version, style and block handles, direction, flags, row count, heights and widths;
        // per cell its kind, flags, merging, overrides, rotation, text and (AC1021) value: its
        // flags, type, unit, format and text
        {"ACAD_TABLE",
         {280, 342, 343, 11, 21, 90, 91, 141, 142, 171, 172, 173, 174, 175, 176, 178, 145, 1, 93, 94, 300, 302}},
        // margins, suppressed rows; per row style its text style, height, alignment, colours, edges
        {"TABLESTYLE", {3, 70, 71, 40, 41, 280, 281, 7, 140, 170, 62, 63, 283, 274, 279, 284, 289, 64, 69, 90, 91}},
        // every group: version and default flag, scale, then the leader's vertices and offsets at it
        {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS",
         {100, 330, 70, 290, 340, 10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33}},
    };
    std::map<std::string, int> checked;
    for (const fs::path& path : CorpusDrawings()) {
        fs::path dxf = path;
        dxf.replace_extension(".dxf");
        if (!fs::exists(dxf)) continue;
        const auto theirGroups = ParseAsciiDxf(testing::ReadText(dxf));
        SCOPED_TRACE(path.string());
        const auto ours = ContentsOf(Groups(path));
        const auto theirs = ContentsOf(theirGroups);
        // Styles of a DXF saved from a later state of its drawing may have been edited since.
        const bool sameState = HandleSeed(theirGroups) <= HandleSeed(Groups(path));
        for (const auto* kind : {&theirs.entities, &theirs.objects}) {
            for (const auto& [handle, record] : *kind) {
                auto keys = kKeys.find(record.type);
                if (keys == kKeys.end()) continue;
                if (!sameState && record.type == "TABLESTYLE") continue;
                const auto& mine = kind == &theirs.entities ? ours.entities : ours.objects;
                auto it = mine.find(handle);
                if (it == mine.end() || it->second.type != record.type) continue;  // the kind check reports these
                for (int code : keys->second) {
                    const auto expected = testing::RecordValues(record, code);
                    if (expected.empty()) continue;  // some DXF writers leave optional groups out
                    // Without fill a row's background colour means nothing; writers put 7 or none there.
                    const auto fills = testing::RecordValues(record, 283);
                    if (record.type == "TABLESTYLE" && code == 63 &&
                        std::any_of(fills.begin(), fills.end(), [](const std::string& v) { return std::stoi(v) == 0; }))
                        continue;
                    const auto actual = testing::RecordValues(it->second, code);
                    bool same = actual.size() == expected.size();
                    for (std::size_t i = 0; same && i < actual.size(); ++i)
                        same = testing::SameGroupValue(actual[i], expected[i]);
                    EXPECT_TRUE(same) << record.type << " " << handle << " group " << code << ": "
                                      << (actual.empty() ? "none" : actual[0]) << " vs " << expected[0] << " ("
                                      << actual.size() << " vs " << expected.size() << " values)";
                }
                ++checked[record.type];
            }
        }
    }
    // The corpus holds every one of these kinds.
    for (const auto& [type, keys] : kKeys) EXPECT_GT(checked[type], 0) << type;
}

// Every group of the paired DXF's table records of these kinds is read from the DWG with the same
// value. Where a DXF was saved from a later state of its drawing, records made since are left out.
// The kinds of `everyVersion` are compared in each DWG version the pairs cover (R14 to AC1032).
void ExpectTableRecordsMatchThePairedDxf(const std::set<std::string>& types, int minimum,
                                         const std::set<std::string>& everyVersion) {
    std::map<std::string, int> compared;
    std::map<DwgVersion, std::map<std::string, int>> comparedIn;
    for (const fs::path& path : CorpusDrawings()) {
        fs::path dxf = path;
        dxf.replace_extension(".dxf");
        if (!fs::exists(dxf)) continue;
        SCOPED_TRACE(path.string());
        auto theirs = testing::TableRecords(ParseAsciiDxf(testing::ReadText(dxf)));
        auto ours = testing::TableRecords(Groups(path));
        const std::uint64_t seed = HandleSeed(Groups(path));
        std::erase_if(theirs, [&](const auto& r) {
            // the R14 sample's later DXF cut long application names
            return std::stoull(r.first, nullptr, 16) >= seed ||
                   (r.second.type == "APPID" && Read(path).version < DwgVersion::R2000);
        });
        for (auto* records : {&theirs, &ours}) {
            for (auto& [handle, record] : *records) {
                for (auto& g : record.groups) {
                    // font files are named in either case
                    if (record.type == "STYLE" && (g.code == 3 || g.code == 4))
                        std::transform(g.value.begin(), g.value.end(), g.value.begin(), ::tolower);
                }
            }
        }
        for (auto& [handle, record] : theirs) {
            std::erase_if(record.groups, [&](const testing::Group& g) {
                // The view of the active viewport follows the window the drawing was saved from
                // (the saved views test compares what the windows share); DXF writers number
                // anonymous blocks afresh.
                return (record.type == "VPORT" && (g.code == 12 || g.code == 22 || g.code == 40 || g.code == 41)) ||
                       (record.type == "BLOCK_RECORD" && g.code == 2 && g.value.rfind('*', 0) == 0);
            });
        }
        for (const std::string& difference : testing::TableRecordDifferences(theirs, ours, types))
            ADD_FAILURE() << difference;
        for (const auto& [handle, record] : theirs) {
            compared[record.type] += types.count(record.type);
            comparedIn[Read(path).version][record.type] += types.count(record.type);
        }
    }
    for (const std::string& type : types) EXPECT_GE(compared[type], minimum) << type;
    EXPECT_EQ(comparedIn.size(), 7u);
    for (auto& [version, counts] : comparedIn) {
        for (const std::string& type : everyVersion)
            EXPECT_GT(counts[type], 0) << type << " in " << SignatureOf(version);
    }
}

// (Only two pairs hold saved views; no pair holds a coordinate system, which the writer's tests
// take from a DXF file.)
TEST(DwgCorpus, ViewAndDimensionStyleRecordsMatchThePairedDxfGroupByGroup) {
    ExpectTableRecordsMatchThePairedDxf({"VIEW", "DIMSTYLE"}, 3, {"DIMSTYLE"});
}

TEST(DwgCorpus, TableRecordsMatchThePairedDxfGroupByGroup) {
    // (the R14 pairs' application names are left out above)
    ExpectTableRecordsMatchThePairedDxf({"LAYER", "LTYPE", "STYLE", "APPID", "BLOCK_RECORD", "VPORT"}, 20,
                                        {"LAYER", "LTYPE", "STYLE", "BLOCK_RECORD", "VPORT"});
}

// "(1.5 2.0 0.0)" -> numbers.
std::vector<double> Numbers(const std::string& text) {
    std::vector<double> out;
    std::regex number(R"([-+]?\d+(\.\d+)?([eE][-+]?\d+)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
        out.push_back(std::stod(it->str()));
    }
    return out;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-4 + 1e-5 * std::fabs(b); }

TEST(DwgCorpus, MainEntityMatchesThePropertyDump) {
    int checked = 0;
    for (const fs::path& path : CorpusDrawings()) {
        fs::path txt = path;
        txt.replace_extension(".txt");
        if (!fs::exists(txt)) continue;
        SCOPED_TRACE(txt.string());
        std::map<std::string, std::string> props;
        std::istringstream in(testing::ReadText(txt));
        std::string line;
        std::regex property(R"(^;\s+(\w+)( \(RO\))? = (.*)$)");
        std::smatch m;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Dumps of several entities: the first one is compared.
            if (std::regex_match(line, m, property)) props.emplace(m[1], m[3]);
        }
        auto unquote = [](std::string s) { return s.size() >= 2 && s.front() == '"' ? s.substr(1, s.size() - 2) : s; };
        const std::string handle = unquote(props["Handle"]);
        const auto ours = ContentsOf(Groups(path));
        auto it = ours.entities.find(handle);
        if (it == ours.entities.end()) {
            ADD_FAILURE() << "no entity with handle " << handle;
            continue;
        }
        const testing::EntityInfo& e = it->second;
        EXPECT_EQ(e.layer, unquote(props["Layer"]));
        if (e.type == "OLE2FRAME") {
            // Its insertion point is the lower left corner: x of the upper left (10), y of the lower right (11).
            const auto corner = Numbers(props["InsertionPoint"]);
            auto value = [&](int code) -> double {
                for (const auto& g : e.groups) {
                    if (g.code == code) return std::stod(g.value);
                }
                return NAN;
            };
            EXPECT_TRUE(Near(value(10), corner[0]) && Near(value(21), corner[1]));
            ++checked;
            continue;
        }
        auto first = [&](int code) -> const std::string* {
            for (const auto& g : e.groups) {
                if (g.code == code) return &g.value;
            }
            return nullptr;
        };
        auto expectPoint = [&](const char* name, int code) {
            if (!props.count(name) || e.type == "ACAD_PROXY_ENTITY") return;
            const auto expected = Numbers(props[name]);
            for (int k = 0; k < 2 && k < static_cast<int>(expected.size()); ++k) {
                const std::string* v = first(code + 10 * k);
                ASSERT_NE(v, nullptr) << name;
                EXPECT_TRUE(Near(std::stod(*v), expected[k])) << name << " " << *v << " vs " << expected[k];
            }
        };
        if (e.type == "LINE") {
            expectPoint("StartPoint", 10);
            expectPoint("EndPoint", 11);
        }
        expectPoint("Center", 10);
        expectPoint("BasePoint", 10);
        expectPoint("InsertionPoint", 10);
        if (props.count("Coordinates") && (e.type == "LWPOLYLINE" || e.type == "POINT")) expectPoint("Coordinates", 10);
        if (props.count("Radius") && (e.type == "CIRCLE" || e.type == "ARC")) {
            EXPECT_TRUE(Near(std::stod(*first(40)), Numbers(props["Radius"])[0]));
        }
        if (props.count("TextString") && (e.type == "TEXT" || e.type == "MTEXT")) {
            std::string text;
            for (const auto& g : e.groups) {
                if (g.code == 3 || g.code == 1) text += g.value;
            }
            EXPECT_EQ(text, unquote(props["TextString"]));
        }
        ++checked;
    }
    EXPECT_GE(checked, 60);
}

}  // namespace
}  // namespace dwgio
