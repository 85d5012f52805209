// Saves that leave out objects the version cannot hold point at none of them: no owner, pointer,
// reactor, dictionary entry or group member of the saved file names a handle it does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

// "record: code=handle" for each reference of the DXF's records to a handle none of them has.
std::vector<std::string> DanglingReferences(const std::string& dxf) {
    const testing::HandleUse use = testing::HandleUseOf(testing::ParseAsciiDxf(dxf));
    std::vector<std::string> dangling;
    for (const auto& [record, g] : use.references) {
        if (!use.held.contains(g.value)) dangling.push_back(record + ": " + std::to_string(g.code) + "=" + g.value);
    }
    return dangling;
}

TEST(DwgLeftOutReferences, NoWrittenObjectPointsAtOneLeftOut) {
    const std::filesystem::path sources[] = {
        velmora::testing::SamplesDir("corpus") / "2018/Constraints.dwg",
        velmora::testing::SamplesDir("corpus") / "2000/Constraints.dwg",
        velmora::testing::SamplesDir("corpus") / "2013/gh109_1.dwg",
        velmora::testing::SamplesDir("corpus") / "2004/Surface.dwg",
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.string());
        testing::RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
        bool leftOut = false;
        for (OdDb::DwgVersion v : testing::kSavedVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            services.warnings.clear();
            const std::vector<std::uint8_t> saved = testing::SavedAsDwg(*db, v);
            for (const std::string& w : services.warnings) leftOut |= w.find(" left out") != std::string::npos;
            const DwgReadResult read = ReadDwgAsDxf(saved.data(), saved.size());
            const std::string dxf = BinaryDxfToAscii(read.dxf);
            ASSERT_NE(dxf.find("OBJECTS"), std::string::npos);
            const std::vector<std::string> dangling = DanglingReferences(dxf);
            EXPECT_TRUE(dangling.empty()) << dangling.size() << " references, the first " << dangling.front();
        }
        EXPECT_TRUE(leftOut) << "the drawing no longer shows a save that leaves objects out";
    }
}

// A group keeps the members the save writes, without an entry for one it leaves out.
TEST(DwgLeftOutReferences, AGroupKeepsOnlyTheMembersWritten) {
    testing::RecordingServices services;
    // An entity of another program's class read from an R14 file cannot be written.
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("corpus") / "r14/Leader.dwg");
    OdSmartPtr<OdDbBlockTableRecord> model = db->getModelSpaceId().openObject();
    OdDbObjectId proxy, line;
    for (const OdDbObjectId& id : model->entityIds()) {
        const OdString type = id.openObject()->dxfName();
        if (type == L"ACAD_PROXY_ENTITY") proxy = id;
        if (type == L"LINE") line = id;
    }
    ASSERT_FALSE(proxy.isNull() || line.isNull());
    OdSmartPtr<OdDbGroup> group = OdDbGroup::createObject();
    group->append(proxy);
    group->append(line);
    OdSmartPtr<OdDbDictionary> groups = db->getGroupDictionaryId(true).openObject(OdDb::kForWrite);
    const OdDbObjectId groupId = groups->setAt(L"PROXY AND LINE", group.get());

    const std::vector<std::uint8_t> saved = testing::SavedAsDwg(*db, OdDb::vAC32);
    ASSERT_NE(testing::AllSaid(services.warnings).find("1 ACAD_PROXY_ENTITY left out"), std::string::npos);
    const DwgReadResult read = ReadDwgAsDxf(saved.data(), saved.size());
    const auto objects = testing::ContentsOf(testing::ParseAsciiDxf(BinaryDxfToAscii(read.dxf))).objects;
    const auto it = objects.find(groupId.getHandle().ascii());
    ASSERT_NE(it, objects.end());
    std::vector<std::string> members;
    for (const testing::Group& g : it->second.groups) {
        if (g.code == 340) members.push_back(g.value);
    }
    EXPECT_EQ(members, std::vector<std::string>{line.getHandle().ascii()});
}

}  // namespace
}  // namespace dwgio
