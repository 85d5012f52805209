// Layers and linetypes that come from external references (AC1021+): read from DWG and from its
// saves as records of their own, named and flagged as xref-dependent, as an independent reader
// sees them.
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
    const auto flush = [&] {
        if (!handle.empty()) out[handle] = current;
        handle.clear();
    };
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const testing::Group& g = groups[i];
        if (g.code == 0) {
            flush();
            if (g.value == "SECTION" && i + 1 < groups.size()) section = groups[i + 1].value;
            current = {section == "TABLES" && (g.value == "LAYER" || g.value == "LTYPE") ? g.value : "", "", 0};
            continue;
        }
        if (current.kind.empty()) continue;
        if (g.code == 5) handle = g.value;
        if (g.code == 2) current.name = g.value;
        if (g.code == 70) current.flags = std::stoi(g.value);
    }
    flush();
    return out;
}

TEST(XrefRecords, LayersAndLinetypesOfExternalReferencesDecode) {
    velmora::testing::TempEnvironment env;
    const auto source = velmora::testing::SamplesDir("corpus") / "2013/gh44-error.dwg";
    std::vector<std::filesystem::path> files{source};
    testing::ForEachSave({source}, env.tempDir(),
                         [&](const testing::SavedDrawing& save) { files.push_back(save.file); });
    std::vector<std::map<std::string, Record>> ours;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = testing::ReadBytes(file);
        ours.push_back(
            RecordsOf(testing::ParseAsciiDxf(BinaryDxfToAscii(ReadDwgAsDxf(bytes.data(), bytes.size()).dxf))));
        int dependent = 0;
        for (const auto& [handle, r] : ours.back()) {
            SCOPED_TRACE(r.name);
            const bool fromXref = r.name.find('|') != std::string::npos;
            EXPECT_EQ((r.flags & 16) != 0, fromXref);
            dependent += fromXref ? 1 : 0;
        }
        EXPECT_EQ(dependent, 78);
    }

    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto rows = testing::IndependentScriptRows("dwg_record_flags.mjs", files, "objects");
    ASSERT_EQ(rows.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        std::map<std::string, std::string> theirs, names;
        for (const auto& o : rows[i])
            theirs[o["handle"].get<std::string>()] = o["kind"].get<std::string>() + " " + o["name"].get<std::string>();
        for (const auto& [handle, r] : ours[i]) names[handle] = r.kind + " " + r.name;
        EXPECT_EQ(names, theirs);
    }
}

}  // namespace
}  // namespace dwgio
