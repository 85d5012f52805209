// Columns of multi-line texts in DWG files of AC1032, which keep them in an object embedded in the
// entity: read as the independent reader and the DXF twins see them, and kept by saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

using Services = dwgio::testing::RecordingServices;
using dwgio::testing::IndependentMTextView;

OdDbDatabasePtr ReadPath(Services& services, const fs::path& path) {
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, path);
    return db;
}

// Every multi-line text of the drawing, in model space and in blocks.
std::vector<OdSmartPtr<OdDbMText>> MTextsOf(OdDbDatabase& db) {
    std::vector<OdSmartPtr<OdDbMText>> out;
    OdDbObjectPtr table = db.getBlockTableId().openObject();
    for (const OdDbObjectId& id : static_cast<OdDbBlockTable*>(table.get())->recordIds()) {
        OdDbObjectPtr record = id.openObject();
        for (const OdDbObjectId& e : static_cast<OdDbBlockTableRecord*>(record.get())->entityIds()) {
            if (OdSmartPtr<OdDbMText> text = OdDbMText::cast(e.openObject().get())) out.push_back(text);
        }
    }
    return out;
}

// The text of `texts` at the location, or null.
const OdDbMText* At(const std::vector<OdSmartPtr<OdDbMText>>& texts, const OdGePoint3d& p) {
    for (const auto& t : texts) {
        if (t->location().distanceTo(p) < 1e-9) return t.get();
    }
    return nullptr;
}

void ExpectSameColumns(const OdDbMTextColumns& a, const OdDbMTextColumns& b) {
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.count, b.count);
    EXPECT_NEAR(a.width, b.width, 1e-9);
    EXPECT_NEAR(a.gutter, b.gutter, 1e-9);
    EXPECT_NEAR(a.height, b.height, 1e-9);
    EXPECT_EQ(a.autoHeight, b.autoHeight);
    EXPECT_EQ(a.flowReversed, b.flowReversed);
    ASSERT_EQ(a.heights.size(), b.heights.size());
    for (std::size_t k = 0; k < a.heights.size(); ++k) EXPECT_NEAR(a.heights[k], b.heights[k], 1e-9);
}

// The text's own placement and size must not be taken from the embedded object's copies.
void ExpectSameOwnFields(const OdDbMText& a, const OdDbMText& b) {
    EXPECT_NEAR(a.location().distanceTo(b.location()), 0, 1e-9);
    EXPECT_NEAR((a.direction() - b.direction()).length(), 0, 1e-9)
        << a.direction().x << "," << a.direction().y << " vs " << b.direction().x << "," << b.direction().y;
    EXPECT_NEAR(a.textHeight(), b.textHeight(), 1e-9);
    EXPECT_NEAR(a.width(), b.width(), 1e-9);
    EXPECT_NEAR(a.lineSpacingFactor(), b.lineSpacingFactor(), 1e-9);
    EXPECT_EQ(a.attachment(), b.attachment());
}

// What the independent reader holds of a text against ours.
void ExpectSameAsIndependent(const OdDbMText& ours, const IndependentMTextView& theirs) {
    ASSERT_EQ(theirs.direction.size(), 3u);
    const OdGeVector3d direction(theirs.direction[0], theirs.direction[1], theirs.direction[2]);
    EXPECT_NEAR((ours.direction() - direction).length(), 0, 1e-9);
    EXPECT_NEAR(ours.textHeight(), theirs.height, 1e-9);
    EXPECT_NEAR(ours.width(), theirs.width, 1e-9);
    EXPECT_NEAR(ours.lineSpacingFactor(), theirs.spacing, 1e-9);
    const OdDbMTextColumns c = ours.columns();
    EXPECT_EQ(static_cast<int>(c.type), theirs.columnType);
    if (theirs.columnType == 0) return;
    // It counts only listed heights, which dynamic columns of manual heights have.
    if (c.type == OdDbMTextColumns::Type::kDynamic && !c.autoHeight) {
        EXPECT_EQ(c.count, theirs.columnCount);
    }
    EXPECT_NEAR(c.width, theirs.columnWidth, 1e-9);
    EXPECT_NEAR(c.gutter, theirs.gutter, 1e-9);
    EXPECT_EQ(c.autoHeight, theirs.autoHeight);
    EXPECT_EQ(c.flowReversed, theirs.flowReversed);
    ASSERT_EQ(c.heights.size(), theirs.heights.size());
    for (std::size_t k = 0; k < c.heights.size(); ++k) EXPECT_NEAR(c.heights[k], theirs.heights[k], 1e-9);
}

// Each text the independent reader finds, matched with ours by location.
void ExpectTextsAsIndependent(const std::vector<OdSmartPtr<OdDbMText>>& ours,
                              const dwgio::testing::IndependentDwgView& theirs) {
    EXPECT_EQ(theirs.failure, "");
    ASSERT_EQ(ours.size(), theirs.mtexts.size());
    for (const IndependentMTextView& t : theirs.mtexts) {
        ASSERT_EQ(t.location.size(), 3u);
        const OdDbMText* mine = At(ours, OdGePoint3d(t.location[0], t.location[1], t.location[2]));
        ASSERT_NE(mine, nullptr) << t.location[0] << "," << t.location[1];
        ExpectSameAsIndependent(*mine, t);
    }
}

TEST(DwgMTextColumns, CorpusTextsReadAsTheIndependentReaderSeesThem) {
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    Services services;
    const fs::path corpus = velmora::testing::SamplesDir("corpus") / "2018";
    // Text.dwg has dynamic columns; the others embed the object with none.
    const std::vector<fs::path> files = {corpus / "Text.dwg", corpus / "Leader.dwg", corpus / "LiveSection1.dwg",
                                         corpus / "Dynblocks.dwg"};
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(files);
    int withColumns = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        OdDbDatabasePtr db = ReadPath(services, files[i]);
        const auto texts = MTextsOf(*db);
        ExpectTextsAsIndependent(texts, views[i]);
        withColumns += static_cast<int>(
            std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t->columns().active(); }));
    }
    EXPECT_EQ(withColumns, 1);
}

// The DXF twins write the embedded object only for texts with columns; the texts' groups read
// from the DWG must be those the twin holds.
TEST(DwgMTextColumns, TextsWithoutColumnsHaveTheGroupsOfTheirTwins) {
    Services services;
    const fs::path corpus = velmora::testing::SamplesDir("corpus") / "2018";
    for (const char* name : {"Leader", "LiveSection1"}) {
        SCOPED_TRACE(name);
        OdDbDatabasePtr db = ReadPath(services, corpus / (std::string(name) + ".dwg"));
        const auto ours = dwgio::testing::ContentsOf(dwgio::testing::ParseAsciiDxf(dwgio::testing::DxfOf(*db)));
        const auto twin = dwgio::testing::ContentsOf(
            dwgio::testing::ParseAsciiDxf(dwgio::testing::ReadText(corpus / (std::string(name) + ".dxf"))));
        int compared = 0;
        for (const auto& [handle, entity] : twin.entities) {
            if (entity.type != "MTEXT") continue;
            ASSERT_TRUE(ours.entities.count(handle)) << handle;
            const auto& mine = ours.entities.at(handle);
            auto value = [](const dwgio::testing::EntityInfo& e, int code) {
                for (const auto& g : e.groups) {
                    if (g.code == 101) break;
                    if (g.code == code) return std::stod(g.value);
                }
                return std::nan("");
            };
            for (int code : {10, 20, 30, 40, 41, 71, 72})
                EXPECT_NEAR(value(mine, code), value(entity, code), 1e-9) << code;
            auto hasEmbedded = [](const dwgio::testing::EntityInfo& e) {
                return std::any_of(e.groups.begin(), e.groups.end(), [](const auto& g) { return g.code == 101; });
            };
            EXPECT_EQ(hasEmbedded(mine), hasEmbedded(entity));
            ++compared;
        }
        EXPECT_EQ(compared, 1);
    }
}

// Drawings of 2018 with columns of every kind, saved in every version: AC1032 keeps the columns,
// and no version takes the text's placement, direction or line spacing from the embedded copies.
TEST(DwgMTextColumns, SavesKeepColumnsAndTheTextsOwnFields) {
    velmora::testing::TempEnvironment env;
    Services services;
    std::vector<fs::path> written;
    std::vector<std::vector<OdSmartPtr<OdDbMText>>> sources;
    for (const char* name : {"columns_R2018", "mtext_columns_R2018"}) {
        OdDbDatabasePtr source = ReadPath(services, velmora::testing::SamplesDir("dxf") / (std::string(name) + ".dxf"));
        const auto texts = MTextsOf(*source);
        ASSERT_GE(std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t->columns().active(); }), 3);
        for (OdDb::DwgVersion v : dwgio::testing::kSavedVersions) {
            SCOPED_TRACE(std::string(name) + " " + odDbVersionName(v));
            const fs::path file = dwgio::testing::SavedToFile(
                *source, OdDb::kDwg, v, env.tempDir() / (std::string(name) + "_" + odDbVersionName(v) + ".dwg"));
            OdDbDatabasePtr back = ReadPath(services, file);
            const auto again = MTextsOf(*back);
            ASSERT_EQ(again.size(), texts.size());
            for (const auto& t : texts) {
                const OdDbMText* mine = At(again, t->location());
                ASSERT_NE(mine, nullptr);
                ExpectSameOwnFields(*mine, *t);
                if (v == OdDb::vAC32) ExpectSameColumns(mine->columns(), t->columns());
            }
            if (v != OdDb::vAC32) continue;
            written.push_back(file);
            sources.push_back(texts);
        }
    }
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(written);
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        EXPECT_EQ(views[i].error, 0u);
        ExpectTextsAsIndependent(sources[i], views[i]);
    }
}

}  // namespace
