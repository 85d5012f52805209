// DXF files before AC1021 hold no sun, as the CAD program's own show: a save in those versions
// leaves it out with every reference to it (the viewport's, and the round-trip record item that
// names it), and later versions keep it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using dwgio::testing::Group;

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

constexpr const char* kSun = "761";  // alike in every example drawing

int SunsIn(const std::vector<Group>& groups) {
    return static_cast<int>(
        std::ranges::count_if(groups, [](const Group& g) { return g.code == 0 && g.value == "SUN"; }));
}

// The groups that point at the sun, and the names that label them.
std::vector<std::string> ReferencesToTheSun(const std::vector<Group>& groups) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        const bool reference = (g.code >= 330 && g.code < 370) || g.code == 1005;
        if (reference && g.value == kSun) out.push_back(std::to_string(g.code));
        if (g.code == 102 && g.value.ends_with("SUNID")) out.push_back(g.value);
    }
    return out;
}

TEST(DxfSunLeftOut, VersionsBeforeAC1021LeaveOutTheSunAndEveryReferenceToIt) {
    velmora::testing::TempEnvironment env;
    struct Case {
        const char* source;  // the sun is referred to by the viewport (AC1021) or a round-trip record (AC1015)
        OdDb::DwgVersion version;
        const char* twin;  // the CAD program's DXF of the version
    };
    const Case cases[] = {{"example_2000.dwg", OdDb::vAC15, "example_2000.dxf"},
                          {"example_2007.dwg", OdDb::vAC15, "example_2000.dxf"},
                          {"example_2007.dwg", OdDb::vAC18, "example_2004.dxf"},
                          {"example_2000.dwg", OdDb::vAC21, "example_2007.dxf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " as " + odDbVersionName(c.version));
        dwgio::testing::RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / c.source);
        ASSERT_EQ(SunsIn(dwgio::testing::ParseAsciiDxf(dwgio::testing::DxfOf(*db))), 1);
        const fs::path saved = dwgio::testing::SavedToFile(*db, OdDb::kDxf, c.version, env.tempDir() / "saved.dxf");
        const auto groups = dwgio::testing::ParseAsciiDxf(dwgio::testing::ReadText(saved));
        const int suns = SunsIn(dwgio::testing::ParseAsciiDxf(dwgio::testing::ReadText(Corpus() / c.twin)));
        EXPECT_EQ(SunsIn(groups), suns);
        EXPECT_EQ(ReferencesToTheSun(groups).empty(), suns == 0);
    }
}

}  // namespace
