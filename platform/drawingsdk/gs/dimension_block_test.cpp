#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_dimension_block.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/gs/dimension_block.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

// A dimension made in the program, which the views draw from its points, is saved with the block
// other programs show it by.
namespace {

namespace fs = std::filesystem;

using dbtest::Services;

// The length command's dimension of the points (0, 0) and (3, 4).
OdDbDatabasePtr drawingWithDimension(Services& services) {
    OdDbDatabasePtr db = services.createDatabase();
    auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
    OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
    dim->setDatabaseDefaults(db.get());
    dim->setXLine1Point(OdGePoint3d(0, 0, 0));
    dim->setXLine2Point(OdGePoint3d(3, 4, 0));
    dim->setDimLinePoint(OdGePoint3d(-2, 4, 0));
    dim->useDefaultTextPosition();
    dim->setDimensionText(L"5.00");
    model->appendOdDbEntity(dim.get());
    return db;
}

struct BlockSeen {
    std::string name;
    bool anonymous = false;
    std::vector<std::string> content;  // sorted entity types
    std::vector<std::string> texts;
};

// The block of the drawing's one dimension, as our reader gives it back.
BlockSeen dimensionBlock(OdDbDatabase& db) {
    auto model = OdDbBlockTableRecord::cast(db.getModelSpaceId().openObject().get());
    OdDbDimensionPtr dim;
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done() && !dim; it->step())
        dim = OdDbDimension::cast(it->entity().get());
    if (!dim) return {"no dimension", false, {}, {}};
    auto block = OdDbBlockTableRecord::cast(dim->dimBlockId().openObject().get());
    if (!block) return {"no block", false, {}, {}};
    BlockSeen seen{block->getName().toUtf8(), block->isAnonymous(), {}, {}};
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
        OdSmartPtr<OdDbEntity> e = it->entity();
        seen.content.push_back(e->dxfName().toUtf8());
        if (auto text = OdDbMText::cast(e.get())) seen.texts.push_back(text->contents().toUtf8());
    }
    std::sort(seen.content.begin(), seen.content.end());
    return seen;
}

const std::vector<std::string> kContent = {"LINE", "LINE", "LINE", "MTEXT", "SOLID", "SOLID"};

std::vector<nlohmann::json> dimensionsByEzdxf(const std::vector<fs::path>& files) {
    return velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/gs/testdata/ezdxf_dimension_blocks.py", files);
}

TEST(DimensionBlock, EverySaveCarriesTheBlockThatDrawsADimensionMadeInTheProgram) {
    odgsRegisterDimensionBlocks();
    velmora::testing::TempEnvironment env;
    Services services;
    OdDbDatabasePtr original = drawingWithDimension(services);
    OdDbDatabasePtr empty = services.createDatabase();
    ASSERT_EQ(dimensionBlock(*original).name, "no block");

    std::vector<fs::path> dxfs, dwgs;
    for (OdDb::DwgVersion version : dwgio::testing::kSavedVersions)
        for (OdDb::SaveType type : {OdDb::kDwg, OdDb::kDxf}) {
            const std::string name = odDbVersionName(version) + std::string(type == OdDb::kDwg ? ".dwg" : ".dxf");
            SCOPED_TRACE(name);
            const fs::path file = dwgio::testing::SavedToFile(*original, type, version, env.root() / ("dim_" + name));
            OdDbDatabasePtr back = services.readFile(OdString(std::string_view(file.string())));
            const BlockSeen seen = dimensionBlock(*back);
            EXPECT_EQ(seen.name, "*D1");
            EXPECT_TRUE(seen.anonymous);
            EXPECT_EQ(seen.content, kContent);
            EXPECT_EQ(seen.texts, std::vector<std::string>{"5.00"});
            if (type == OdDb::kDxf) {
                dxfs.push_back(file);
            } else {
                dwgs.push_back(file);
                dwgs.push_back(dwgio::testing::SavedToFile(*empty, type, version, env.root() / ("empty_" + name)));
            }
        }
    // The block is made once and kept: later saves write the same one.
    EXPECT_EQ(dimensionBlock(*original).name, "*D1");

    const std::vector<nlohmann::json> rows = dimensionsByEzdxf(dxfs);
    ASSERT_EQ(rows.size(), dxfs.size());
    for (const nlohmann::json& row : rows) {
        SCOPED_TRACE(row["file"].get<std::string>());
        EXPECT_EQ(row["error"], "");
        ASSERT_EQ(row["dimensions"].size(), 1u);
        const nlohmann::json& dim = row["dimensions"][0];
        EXPECT_EQ(dim["block"], "*D1");
        EXPECT_EQ(dim["found"], true);
        EXPECT_EQ(dim["anonymous"], true);
        EXPECT_EQ(dim["content"], nlohmann::json(kContent));
        EXPECT_EQ(dim["texts"], nlohmann::json::array({"5.00"}));
    }

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(dwgs);
    ASSERT_EQ(views.size(), dwgs.size());
    for (size_t i = 0; i < views.size(); i += 2) {
        const auto &withDimension = views[i], &plain = views[i + 1];
        SCOPED_TRACE(withDimension.file);
        EXPECT_EQ(withDimension.failure, "");
        EXPECT_EQ(withDimension.error & ~plain.error, 0u) << "error flags " << withDimension.error;
        auto more = [&](const char* kind) {
            auto count = [kind](const auto& view) {
                auto found = view.entities.find(kind);
                return found == view.entities.end() ? 0 : found->second;
            };
            return count(withDimension) - count(plain);
        };
        EXPECT_EQ(more("DIMENSION_ALIGNED"), 1);
        EXPECT_EQ(more("LINE"), 3);
        EXPECT_EQ(more("SOLID"), 2);
        EXPECT_EQ(more("MTEXT"), 1);
    }
}

}  // namespace
