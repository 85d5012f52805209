// Drawings read from DXF files without a classes section are saved to DWG as from the whole file:
// the writer adds the class records their objects need.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

// The drawing's DXF without its classes section.
std::string WithoutClasses(const std::string& dxf) {
    const std::vector<testing::Group> groups = testing::ParseAsciiDxf(dxf);
    std::string out;
    bool classes = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const testing::Group& g = groups[i];
        // The section's name stands in the group after "0 SECTION", so the flag is set by looking
        // one group ahead, before the SECTION group itself could be copied. A SECTION group that
        // ends the input has no name to look at and leaves the flag as it was.
        if (g.code == 0 && g.value == "SECTION" && i + 1 < groups.size()) classes = groups[i + 1].value == "CLASSES";
        if (!classes) out += std::to_string(g.code) + "\n" + g.value + "\n";
        // Cleared only after the copy above, so that the ENDSEC closing the classes goes too;
        // cleared earlier, it would stay behind without its SECTION.
        if (g.code == 0 && g.value == "ENDSEC") classes = false;
    }
    return out;
}

// Each drawing is read twice, with and without its classes, and both databases are saved in the
// same version. The save of the whole file sets the expected groups, so no values are written down
// here.
TEST(DxfWithoutClasses, ItsKindsAreSavedAsFromTheWholeFile) {
    struct Source {
        fs::path dxf;
        // DXF names, used both to pick the groups compared and to search the warnings.
        std::vector<std::string> kinds;
        std::vector<OdDb::DwgVersion> versions;
    };
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    const Source sources[] = {
        {corpus / "example_2013.dxf", {"MATERIAL", "SUN"}, {OdDb::vAC15, OdDb::vAC18}},
        {corpus / "example_2004.dxf", {"DATATABLE"}, {OdDb::vAC15, OdDb::vAC18}},
        {corpus / "2018/LiveSection1.dxf",
         {"SECTIONOBJECT", "SECTION_MANAGER", "SECTION_SETTINGS"},
         {std::begin(testing::kSavedVersions), std::end(testing::kSavedVersions)}},
        // Tables and the styles, scales and variables of a later drawing, in every version.
        {velmora::testing::SamplesDir("dxf") / "acad_table_simple.dxf",
         {"ACAD_TABLE", "TABLESTYLE", "CELLSTYLEMAP", "MLEADERSTYLE", "SCALE", "VISUALSTYLE", "RASTERVARIABLES",
          "ACDBDETAILVIEWSTYLE", "ACDBSECTIONVIEWSTYLE", "FIELDLIST"},
         {std::begin(testing::kSavedVersions), std::end(testing::kSavedVersions)}},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.dxf.filename().string());
        const std::string whole = testing::ReadText(s.dxf);
        testing::RecordingServices services;
        OdDbDatabasePtr withClasses = dbtest::ReadDxfText(services, whole);
        OdDbDatabasePtr without = dbtest::ReadDxfText(services, WithoutClasses(whole));
        // Had the classes survived the cut, the test would compare two like drawings and prove
        // nothing.
        ASSERT_TRUE(without->dxfClasses().empty());
        for (OdDb::DwgVersion v : s.versions) {
            SCOPED_TRACE(odDbVersionName(v));
            const auto expected = testing::KindGroupsOfDwg(testing::SavedAsDwg(*withClasses, v), s.kinds);
            // Two saves that both lost a kind would compare equal, so each kind must first be
            // found in the expected groups. The space after the name keeps a longer name with the
            // same start from counting.
            for (const std::string& kind : s.kinds) {
                EXPECT_TRUE(std::ranges::any_of(expected, [&](const std::string& g) {
                    return g.starts_with(kind + " ");
                })) << kind;
            }
            // Both reads and both saves report to the same services; clearing here leaves only
            // what the next save says.
            services.warnings.clear();
            EXPECT_EQ(testing::KindGroupsOfDwg(testing::SavedAsDwg(*without, v), s.kinds), expected);
            for (const std::string& kind : s.kinds) {
                EXPECT_EQ(testing::AllSaid(services.warnings).find(" " + kind + " left out"), std::string::npos)
                    << testing::AllSaid(services.warnings);
            }
        }
    }
}

}  // namespace
}  // namespace dwgio
