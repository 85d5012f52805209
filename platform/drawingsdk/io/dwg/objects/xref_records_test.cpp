// Layers and linetypes that come from external references (AC1021+): read from DWG and from its
// saves as records of their own, named and flagged as xref-dependent, as an independent reader
// sees them; and the blocks of the external references themselves, with their paths.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

struct Record {
    std::string kind, name;
    int flags = 0;
    bool operator==(const Record&) const = default;
};

// The layer and linetype records of a DXF file by handle.
std::map<std::string, Record> RecordsOf(const std::vector<testing::Group>& groups) {
    std::map<std::string, Record> out;
    std::string section;
    Record current;
    std::string handle;
    // A record is stored when the next one begins. Records of other kinds never get a handle here,
    // so they are dropped without a test of their own.
    const auto flush = [&] {
        if (!handle.empty()) out[handle] = current;
        handle.clear();
    };
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const testing::Group& g = groups[i];
        if (g.code == 0) {
            flush();
            if (g.value == "SECTION" && i + 1 < groups.size()) section = groups[i + 1].value;
            // An empty kind makes the loop pass over the groups up to the next 0. That also drops
            // the TABLE headers, whose group 0 is TABLE and not LAYER or LTYPE.
            current = {section == "TABLES" && (g.value == "LAYER" || g.value == "LTYPE") ? g.value : "", "", 0};
            continue;
        }
        if (current.kind.empty()) continue;
        if (g.code == 5) handle = g.value;
        if (g.code == 2) current.name = g.value;
        if (g.code == 70) current.flags = std::stoi(g.value);
    }
    // No group 0 need follow the last record, so it is stored here.
    flush();
    return out;
}

TEST(XrefRecords, LayersAndLinetypesOfExternalReferencesDecode) {
    velmora::testing::TempEnvironment env;
    const auto source = velmora::testing::SamplesDir("corpus") / "2013/gh44-error.dwg";
    std::vector<std::filesystem::path> files{source};
    testing::ForEachSave({source}, env.tempDir(),
                         [&](const testing::SavedDrawing& save) { files.push_back(save.file); });
    // Runs parallel to files, with the source drawing at index 0 and its saves after it; the
    // comparison with the other reader pairs them by that index.
    std::vector<std::map<std::string, Record>> ours;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = testing::ReadBytes(file);
        ours.push_back(
            RecordsOf(testing::ParseAsciiDxf(BinaryDxfToAscii(ReadDwgAsDxf(bytes.data(), bytes.size()).dxf))));
        int dependent = 0;
        for (const auto& [handle, r] : ours.back()) {
            SCOPED_TRACE(r.name);
            // An xref-dependent name has the form reference|name, and bit 16 of the flags marks
            // the same thing. The check runs both ways: a bar without the bit fails, and so does
            // the bit without a bar.
            const bool fromXref = r.name.find('|') != std::string::npos;
            EXPECT_EQ((r.flags & 16) != 0, fromXref);
            dependent += fromXref ? 1 : 0;
        }
        // Without this count the loop above would pass on a file that lost its dependent records
        // altogether.
        EXPECT_EQ(dependent, 78);
    }

    // The skip comes after our own checks, so those run even where the independent reader is not
    // installed.
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto rows = testing::IndependentScriptRows("dwg_record_flags.mjs", files, "objects");
    // An assertion and not an expectation, because the loop below indexes rows by the position in
    // files.
    ASSERT_EQ(rows.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        std::map<std::string, std::string> theirs, names;
        for (const auto& o : rows[i])
            theirs[o["handle"].get<std::string>()] = o["kind"].get<std::string>() + " " + o["name"].get<std::string>();
        for (const auto& [handle, r] : ours[i]) names[handle] = r.kind + " " + r.name;
        // Comparing whole maps by handle catches missing, extra and renamed records alike. Flags
        // are left out, having been checked above against the names.
        EXPECT_EQ(names, theirs);
    }
}

// The blocks of external references of a DXF file: name -> path.
std::map<std::string, std::string> ExternalBlocksOf(const std::vector<testing::Group>& groups) {
    std::map<std::string, std::string> out;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].code != 0 || groups[i].value != "BLOCK") continue;
        std::string name, path;
        int flags = 0;
        // The block's groups end at the next group 0, so the first entity in the block cannot
        // overwrite its name or flags.
        for (std::size_t k = i + 1; k < groups.size() && groups[k].code != 0; ++k) {
            if (groups[k].code == 2) name = groups[k].value;
            if (groups[k].code == 70) flags = std::stoi(groups[k].value);
            if (groups[k].code == 1) path = groups[k].value;
        }
        // Bit 4 marks a block as an external reference. It is tested after all groups are read, so
        // the order of name, flags and path does not matter.
        if (flags & 4) out[name] = path;
    }
    return out;
}

// An external reference's block holds no count of owned entities: its record reads whole, and
// saves in every version write it so that both readers read its path back.
TEST(XrefRecords, BlocksOfExternalReferencesDecodeWithTheirPaths) {
    velmora::testing::TempEnvironment env;
    const auto source = velmora::testing::SamplesDir("corpus") / "2013/gh44-error.dwg";
    std::vector<std::filesystem::path> files{source};
    testing::ForEachSave({source}, env.tempDir(),
                         [&](const testing::SavedDrawing& save) { files.push_back(save.file); });
    const std::string folder = "N:\\2017\\Royal Wharf Phase 3\\3. Design\\BS9251 (RS)\\Incoming-Client\\"
                               "Architectural\\RCP's\\Plot 20.01\\Latest 22-08-18\\";
    const std::map<std::string, std::string> expected = {
        {"C1203-TCL-ME-20.01-011_iss2_revC2", folder + "C1203-TCL-ME-20.01-011_iss2_revC2.dwg"},
        {"C1203-TCL-ME-20.01-012_iss2_revC2", folder + "C1203-TCL-ME-20.01-012_iss2_revC2.dwg"}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = testing::ReadBytes(file);
        const DwgReadResult read = ReadDwgAsDxf(bytes.data(), bytes.size());
        // Comparing with an empty list makes any warning fail the test and prints its text.
        EXPECT_EQ(read.warnings, std::vector<std::string>{});
        EXPECT_EQ(ExternalBlocksOf(testing::ParseAsciiDxf(BinaryDxfToAscii(read.dxf))), expected);
    }

    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto rows = testing::IndependentScriptRows("dwg_block_paths.mjs", files, "objects");
    ASSERT_EQ(rows.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        std::map<std::string, std::string> theirs;
        for (const auto& o : rows[i]) {
            // The type is checked first because get<int> throws on a value that is not a number.
            // The bit is the one ExternalBlocksOf tests, so both sides choose the same blocks.
            if (o["flag"].is_number() && (o["flag"].get<int>() & 4))
                theirs[o["name"].get<std::string>()] = o["xref_pname"].get<std::string>();
        }
        EXPECT_EQ(theirs, expected);
    }
}

}  // namespace
}  // namespace dwgio
