#include <gtest/gtest.h>

#include <cmath>

#include "drawing/drawing_test_support.h"
#include "drawing/search_text_result.h"
#include "drawing/view_transforms.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/rx/od_error.h"

namespace {

using drawing_test::HostTest;

// A model-space text and a block text inserted at (100, 50), seen in a 320 x 240 view.
class SearchTextZoomTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        console.GetCadData();
        Open(*console.GetCadData(), MakeDrawing("zoom.dxf", R"(
doc = ezdxf.new('R2010')
msp = doc.modelspace()
msp.add_text('房间 A', dxfattribs={'height': 2.5}).set_placement((10, 20))
block = doc.blocks.new('TAG')
block.add_text('门 B', dxfattribs={'height': 5}).set_placement((1, 2))
msp.add_blockref('TAG', (100, 50))
msp.add_line((-200, -200), (400, 300))
doc.saveas(sys.argv[1])
)"));
        ShowView(view, console);
    }

    // Where the middle of the hit's extents (moved by `offset`) lands, and how high the hit is,
    // in device pixels.
    void Measure(const SearchTextResult& hit, OdGeVector3d offset, OdGePoint2d& middle, double& height) {
        OdGsViewPtr view0 = view->GetRender().GetActiveView();
        const OdGePoint3d mid((hit.minPoint.x + hit.maxPoint.x) / 2 + offset.x,
                              (hit.minPoint.y + hit.maxPoint.y) / 2 + offset.y, 0);
        middle = WorldToScreen(*view0, mid);
        height = std::fabs(WorldToScreen(*view0, hit.maxPoint).y - WorldToScreen(*view0, hit.minPoint).y);
    }

    CCadConsoleBase console;
    std::unique_ptr<CCadView> view;
};

TEST_F(SearchTextZoomTest, CentresTheHitFiftyPixelsHigh) {
    const struct {
        const wchar_t* text;
        OdGeVector3d offset;  // the block reference's position for a hit inside a block
    } cases[] = {
        {L"房间", OdGeVector3d(0, 0, 0)},
        {L"门", OdGeVector3d(100, 50, 0)},
    };
    for (const auto& c : cases) {
        const std::vector<SearchTextResult> hits = console.GetCadData()->SearchText(c.text, false, false);
        ASSERT_EQ(hits.size(), 1u);
        view->ZoomExtents(false);
        hits[0].ZoomTo(view.get(), console.GetCadData().get());
        OdGePoint2d middle;
        double height = 0;
        Measure(hits[0], c.offset, middle, height);
        EXPECT_NEAR(middle.x, 160, 1) << W2Utf8(c.text);
        EXPECT_NEAR(middle.y, 120, 1) << W2Utf8(c.text);
        EXPECT_NEAR(height, 50, 0.5) << W2Utf8(c.text);
    }
}

TEST_F(SearchTextZoomTest, LeavesTheViewAloneWithoutExtentsAndRaisesForAnErasedText) {
    std::vector<SearchTextResult> hits = console.GetCadData()->SearchText(L"房间", false, false);
    ASSERT_EQ(hits.size(), 1u);
    OdGsViewPtr view0 = view->GetRender().GetActiveView();
    const OdGePoint2d before = WorldToScreen(*view0, OdGePoint3d(0, 0, 0));

    SearchTextResult empty = hits[0];
    empty.minPoint = OdGePoint3d(1e20, 1e20, 1e20);
    empty.maxPoint = OdGePoint3d(-1e20, -1e20, -1e20);
    empty.ZoomTo(view.get(), console.GetCadData().get());
    const OdGePoint2d after = WorldToScreen(*view0, OdGePoint3d(0, 0, 0));
    EXPECT_DOUBLE_EQ(after.x, before.x);
    EXPECT_DOUBLE_EQ(after.y, before.y);

    OdDbEntityPtr(hits[0].entityId.safeOpenObject(OdDb::kForWrite))->erase();
    EXPECT_THROW(hits[0].ZoomTo(view.get(), console.GetCadData().get()), OdError);
}

}  // namespace
