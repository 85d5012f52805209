#include "drawing/text_searcher.h"

#include <gtest/gtest.h>

#include "drawing/drawing_test_support.h"

namespace {

using drawing_test::HostTest;

class TextSearcherTest : public HostTest {};

TEST_F(TextSearcherTest, FindsTextsByWholeTextAndCaseInEveryScript) {
    CCadData data;
    Open(data, MakeDrawing("texts.dxf", R"(
doc = ezdxf.new('R2010')
msp = doc.modelspace()
for i, text in enumerate(['Door 门', 'DOOR', 'door', 'Ärger', 'ärger', '楼梯间', 'ДВЕРЬ', 'дверь']):
    msp.add_text(text, dxfattribs={'height': 2}).set_placement((0, i * 5))
msp.add_mtext(r'{\fArial|b1;Kitchen}\PDoor frame \U+00C4', dxfattribs={'char_height': 2, 'insert': (0, 60)})
block = doc.blocks.new('WIN')
block.add_text('Window', dxfattribs={'height': 1})
for x in (100, 200, 300):
    msp.add_blockref('WIN', (x, 0))
msp.add_linear_dim(base=(0, -20), p1=(0, -10), p2=(123, -10)).render()
doc.saveas(sys.argv[1])
)"));
    const struct {
        const wchar_t* text;
        bool wholeText, matchCase;
        std::vector<std::wstring> found;
    } cases[] = {
        {L"", false, false, {}},
        {L"", true, true, {}},
        {L"DOOR", false, false, {L"door 门", L"door", L"door", L"kitchen\ndoor frame Ä"}},
        {L"DOOR", false, true, {L"DOOR"}},
        {L"Door", false, true, {L"Door 门", L"Kitchen\nDoor frame Ä"}},
        {L"door", true, false, {L"door", L"door"}},
        {L"door", true, true, {L"door"}},
        {L"门", false, false, {L"door 门"}},
        {L"门", true, false, {}},
        // letters outside A-Z do not fold: without match case "ärger" still misses "Ärger"
        {L"ärger", false, false, {L"ärger"}},
        {L"ÄRGER", true, true, {}},
        {L"Ärger", true, true, {L"Ärger"}},
        {L"дверь", true, false, {L"дверь"}},
        {L"ДВЕРЬ", true, false, {L"ДВЕРЬ"}},
        {L"楼梯", false, true, {L"楼梯间"}},
        {L"楼梯", true, false, {}},
        {L"楼梯间", true, true, {L"楼梯间"}},
        {L"楼梯间 longer", false, false, {}},
        // one hit per reference of the block; the dimension's text inside its block
        {L"window", false, false, {L"window", L"window", L"window"}},
        {L"123", true, false, {L"123"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> found;
        for (const SearchTextResult& hit : data.SearchText(c.text, c.wholeText, c.matchCase)) {
            found.push_back(hit.text);
            EXPECT_TRUE(hit.viewportId.isNull());
        }
        EXPECT_EQ(found, c.found) << W2Utf8(c.text) << " whole " << c.wholeText << " case " << c.matchCase;
    }

    const std::vector<SearchTextResult> windows = data.SearchText(L"Window", true, true);
    ASSERT_EQ(windows.size(), 3u);
    for (const SearchTextResult& hit : windows) {
        EXPECT_EQ(hit.entityId, windows[0].entityId);
        // in the block's coordinates, not moved to the references
        EXPECT_LT(hit.maxPoint.x, 10);
        EXPECT_EQ(hit.minPoint.x, windows[0].minPoint.x);
    }
}

// On a sheet the model-space texts are found through every floating viewport that shows them,
// with their extents on the sheet, also through the one the drawing last had active; the
// sheet's own viewport is not searched into.
TEST_F(TextSearcherTest, SheetsFindModelTextsThroughEachViewport) {
    const std::string script = R"(
doc = ezdxf.new('R2010')
doc.modelspace().add_text('Stair', dxfattribs={'height': 4}).set_placement((500, 500))
doc.modelspace().add_text('Stair far away', dxfattribs={'height': 4}).set_placement((5000, 5000))
sheet = doc.layouts.get('Layout1')
sheet.page_setup(size=(420, 297), margins=(0, 0, 0, 0), units='mm')
sheet.add_text('Stair title', dxfattribs={'height': 4}).set_placement((10, 280))
first = sheet.add_viewport(center=(100, 100), size=(100, 100), view_center_point=(500, 500), view_height=100)
sheet.add_viewport(center=(300, 100), size=(100, 50), view_center_point=(500, 500), view_height=100)
sheet.dxf_layout.dxf.viewport_handle = first.dxf.handle
doc.layouts.set_active_layout('Layout1')
doc.header['$TILEMODE'] = int(sys.argv[2])
doc.saveas(sys.argv[1])
)";
    CCadData sheet, model;
    const std::string folder = env_.tempDir().string();
    drawing_test::RunEzdxf(env_.tempDir(), script, {folder + "/sheet.dxf", "0"});
    drawing_test::RunEzdxf(env_.tempDir(), script, {folder + "/model.dxf", "1"});
    Open(sheet, Utf82W(folder + "/sheet.dxf"));
    Open(model, Utf82W(folder + "/model.dxf"));

    const std::vector<SearchTextResult> hits = sheet.SearchText(L"stair", false, false);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].text, L"stair title");
    EXPECT_TRUE(hits[0].viewportId.isNull());
    EXPECT_NEAR(hits[0].minPoint.x, 10, 1);
    // through the first viewport at scale 1, then the second at scale 1/2
    const double expectedX[] = {100, 300}, expectedY[] = {100, 100};
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(hits[i].text, L"stair");
        EXPECT_EQ(hits[i].entityId, hits[1].entityId);
        EXPECT_FALSE(hits[i].viewportId.isNull());
        EXPECT_NEAR(hits[i].minPoint.x, expectedX[i - 1], 1);
        EXPECT_NEAR(hits[i].minPoint.y, expectedY[i - 1], 2);
    }
    EXPECT_NE(hits[1].viewportId, hits[2].viewportId);
    EXPECT_NEAR(hits[1].maxPoint.y - hits[1].minPoint.y, 2 * (hits[2].maxPoint.y - hits[2].minPoint.y), 0.1);

    std::vector<std::wstring> inModel;
    for (const SearchTextResult& hit : model.SearchText(L"Stair", false, true)) {
        inModel.push_back(hit.text);
        EXPECT_TRUE(hit.viewportId.isNull());
    }
    EXPECT_EQ(inModel, (std::vector<std::wstring>{L"Stair", L"Stair far away"}));
}

TEST_F(TextSearcherTest, ADimensionWithoutItsPictureBlockDoesNotEndTheSearch) {
    // A measurement the viewer has just drawn, or a file saved without the dimension's block.
    CCadData data;
    Open(data, MakeDrawing("dimension_without_block.dxf", R"(
doc = ezdxf.new('R2010')
msp = doc.modelspace()
msp.add_linear_dim(base=(0, -20), p1=(0, -10), p2=(123, -10))
msp.add_text('teksto simpla', dxfattribs={'height': 2}).set_placement((0, 10))
doc.saveas(sys.argv[1])
)"));
    std::vector<std::wstring> found;
    for (const SearchTextResult& hit : data.SearchText(L"teksto", false, false)) found.push_back(hit.text);
    EXPECT_EQ(found, std::vector<std::wstring>{L"teksto simpla"});
}

}  // namespace
