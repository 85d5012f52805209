// A plotting application's document options and a layout's print configuration (an entity by its
// class that a dictionary owns): read from DWG with the groups of their DXF twin, saved from DWG
// and DXF in every version the writer makes and read back the same by this reader and the
// independent one, with the settings bytes DXF leaves out kept in DWG saves.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

fs::path Drawing(const char* type) {
    return velmora::testing::SamplesDir("corpus") / "2000" / ("PolyLine2D." + std::string(type));
}

const std::vector<std::string> kKinds{"CSACDOCUMENTOPTIONS", "LAYOUTPRINTCONFIG"};

std::vector<std::string> TwinGroups() { return testing::KindGroups(testing::ReadText(Drawing("dxf")), kKinds); }

// The groups without the settings bytes, which the configuration's DXF form does not hold.
std::vector<std::string> WithoutSettings(const std::vector<std::string>& groups) {
    std::vector<std::string> out;
    bool own = false;
    for (const std::string& g : groups) {
        if (g.starts_with("100=") || g.find(" 5") != std::string::npos) own = g == "100=CAcLayoutPrintConfig";
        if (!(own && g.starts_with("310="))) out.push_back(g);
    }
    return out;
}

// The settings bytes of both objects as hexadecimal, in object order.
std::vector<std::string> SettingsOfDwg(const fs::path& file) {
    const auto bytes = testing::ReadBytes(file);
    const DwgReadResult read = ReadDwgAsDxf(bytes.data(), bytes.size());
    std::vector<std::string> out;
    for (const auto& [handle, o] : testing::ContentsOf(testing::ParseAsciiDxf(BinaryDxfToAscii(read.dxf))).objects) {
        if (std::ranges::find(kKinds, o.type) == kKinds.end()) continue;
        std::string hex;
        bool own = o.type == "CSACDOCUMENTOPTIONS";
        for (const auto& g : o.groups) {
            if (g.code == 100) own = g.value == "CAcLayoutPrintConfig";
            if (own && g.code == 310) hex += g.value;
        }
        out.push_back(o.type + " " + hex);
    }
    return out;
}

TEST(PrintAppObjects, DecodedGroupsEqualTheTwins) {
    const auto twin = TwinGroups();
    ASSERT_EQ(twin.size(), 8u);
    EXPECT_EQ(WithoutSettings(testing::KindGroupsOfDwg(testing::ReadBytes(Drawing("dwg")), kKinds)), twin);
}

// The options have no subclass of their own: in DXF their settings follow the owner, as every
// object's data does, and the reactors stay next to the handle.
TEST(PrintAppObjects, SettingsFollowTheCommonGroupsInDxf) {
    testing::RecordingServices services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Drawing("dwg"));
    const auto contents = testing::ContentsOf(testing::ParseAsciiDxf(testing::DxfOf(*db)));
    const auto options =
        std::ranges::find_if(contents.objects, [](const auto& o) { return o.second.type == "CSACDOCUMENTOPTIONS"; });
    ASSERT_NE(options, contents.objects.end());
    std::vector<int> codes;
    for (const auto& g : options->second.groups) codes.push_back(g.code);
    ASSERT_GE(codes.size(), 7u);
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 7), (std::vector<int>{5, 102, 330, 102, 330, 310, 310}));
}

TEST(PrintAppObjects, SavedFromDwgAndDxfInEveryVersionReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    const auto twin = TwinGroups();
    const auto settings = SettingsOfDwg(Drawing("dwg"));
    ASSERT_EQ(settings.size(), 2u);
    for (const std::string& s : settings) ASSERT_GT(s.size(), s.find(' ') + 40) << s;
    std::vector<fs::path> files;
    testing::ForEachSave({Drawing("dwg"), Drawing("dxf")}, env.tempDir(), [&](const testing::SavedDrawing& save) {
        for (const std::string& kind : kKinds)
            EXPECT_EQ(save.said.find(" " + kind + " left out"), std::string::npos) << save.said;
        EXPECT_EQ(WithoutSettings(testing::KindGroupsOfDwg(testing::ReadBytes(save.file), kKinds)), twin);
        if (save.source.extension() == ".dwg") {
            EXPECT_EQ(SettingsOfDwg(save.file), settings);
        }
        files.push_back(save.file);
    });
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto theirs = testing::IndependentKindCounts({Drawing("dwg")}, kKinds);
    const auto ours = testing::IndependentKindCounts(files, kKinds);
    ASSERT_EQ(theirs.size(), 1u);
    ASSERT_EQ(ours.size(), files.size());
    for (const std::string& kind : kKinds) ASSERT_EQ(theirs[0].value(kind, 0), 1) << theirs[0].dump();
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ours[i], theirs[0]) << files[i].filename();
}

}  // namespace
}  // namespace dwgio
