#include <gtest/gtest.h>

#include "drawing/drawing_test_support.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

using drawing_test::HostTest;

using CadDataQueriesTest = HostTest;

TEST_F(CadDataQueriesTest, ExtentsSizeIsFittedIntoTheBox) {
    const struct {
        const char* name;
        std::vector<std::pair<OdGePoint3d, OdGePoint3d>> lines;
        int fitWidth, fitHeight;
        LONG width, height;
    } cases[] = {
        {"square, unfitted", {{{0, 0, 0}, {100, 100, 0}}}, 0, 0, 100, 100},
        {"square into full HD", {{{0, 0, 0}, {100, 100, 0}}}, 1920, 1080, 1080, 1080},
        {"wide into full HD", {{{0, 0, 0}, {200, 100, 0}}}, 1920, 1080, 1920, 960},
        {"negative corners", {{{-30, -10, 0}, {20, 40, 0}}}, 0, 0, 50, 50},
        {"two lines", {{{0, 0, 0}, {10, 0, 0}}, {{5, -7.5, 0}, {5, 12.9, 0}}}, 0, 0, 10, 20},
        {"fractions truncate", {{{0, 0, 0}, {10.9, 3.99, 0}}}, 0, 0, 10, 3},
        {"box with a side 0", {{{0, 0, 0}, {100, 100, 0}}}, 100, 0, 0, 0},
        {"box with one side asked", {{{0, 0, 0}, {100, 50, 0}}}, 300, 0, 0, 0},
        {"horizontal line", {{{0, 0, 0}, {50, 0, 0}}}, 1920, 1080, 1920, 0},
        {"vertical line", {{{0, 0, 0}, {0, 50, 0}}}, 1920, 1080, 0, 1080},
        {"nothing drawn", {}, 1920, 1080, 0, 0},
        {"nothing drawn, unfitted", {}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CCadData data;
        ASSERT_TRUE(data.NewDrawing());
        OdSmartPtr<OdDbBlockTableRecord> model = data.GetDatabase()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        for (const auto& [from, to] : c.lines) {
            OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
            line->setStartPoint(from);
            line->setEndPoint(to);
            model->appendOdDbEntity(line.get());
        }
        const SIZE size = data.GetExtentsSize(c.fitWidth, c.fitHeight);
        EXPECT_EQ(size.cx, c.width) << c.name;
        EXPECT_EQ(size.cy, c.height) << c.name;
    }
}

TEST_F(CadDataQueriesTest, LayoutsLayersAndTheActiveLayoutOfADrawing) {
    CCadData data;
    Open(data, MakeDrawing("layouts.dxf", R"(
doc = ezdxf.new('R2010')
doc.layers.add('Walls')
doc.layers.add('墙体')
doc.modelspace().add_line((0, 0), (10, 10))
doc.layouts.new('Second')
sheet = doc.layouts.get('Layout1')
sheet.add_line((0, 0), (40, 30))
doc.layouts.set_active_layout('Layout1')
doc.header['$TILEMODE'] = 0
doc.saveas(sys.argv[1])
)"));
    EXPECT_EQ(data.GetLayoutNames(), (std::vector<std::wstring>{L"Model", L"Layout1", L"Second"}));
    EXPECT_EQ(data.GetActiveLayoutName(), L"Layout1");
    // the sheet's own extents, not model space's
    const SIZE sheet = data.GetExtentsSize(0, 0);
    EXPECT_EQ(sheet.cx, 40);
    EXPECT_EQ(sheet.cy, 30);

    std::vector<std::wstring> layers;
    for (const OdDbObjectId& id : data.GetLayers())
        layers.push_back(OdDbLayerTableRecordPtr(id.safeOpenObject())->getName().c_str());
    ASSERT_GE(layers.size(), 3u);
    EXPECT_EQ(layers[0], L"0");
    EXPECT_NE(std::find(layers.begin(), layers.end(), L"Walls"), layers.end());
    EXPECT_NE(std::find(layers.begin(), layers.end(), L"墙体"), layers.end());
    EXPECT_TRUE(data.HasOriginalFileType());

    CCadData created;
    ASSERT_TRUE(created.NewDrawing());
    EXPECT_FALSE(created.HasOriginalFileType());
    EXPECT_EQ(created.GetActiveLayoutName(), L"Model");
}

}  // namespace
