#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drawing/drawing_test_support.h"
#include "drawing/search_text_result.h"
#include "drawing/view_transforms.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/drawingsdk/rx/od_error.h"

namespace {

using drawing_test::HostTest;

// A model-space text, a long one and a block text inserted at (100, 50), seen in a 320 x 240 view.
class SearchTextZoomTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        console.GetCadData();
        Open(*console.GetCadData(), MakeDrawing("zoom.dxf", R"(
doc = ezdxf.new('R2010')
msp = doc.modelspace()
msp.add_text('房间 A', dxfattribs={'height': 2.5}).set_placement((10, 20))
msp.add_text('North wing plan, sheet 4', dxfattribs={'height': 2.5}).set_placement((-150, -120))
block = doc.blocks.new('TAG')
block.add_text('门 B', dxfattribs={'height': 5}).set_placement((1, 2))
msp.add_blockref('TAG', (100, 50))
msp.add_line((-200, -200), (400, 300))
doc.saveas(sys.argv[1])
)"));
        ShowView(view, console);
    }

    // The hit's extents as drawn.
    OdGeExtents3d Drawn(const SearchTextResult& hit) {
        const auto measure = std::make_shared<OdGsDbDrawContext>(console.GetCadData()->GetDatabase().get());
        return SearchHitExtents(*OdDbEntityPtr(hit.entityId.safeOpenObject()), nullptr, measure.get());
    }

    // Where the middle of the hit as drawn (moved by `offset`) lands, and how high it is, in
    // device pixels.
    void Measure(const SearchTextResult& hit, OdGeVector3d offset, OdGePoint2d& middle, double& height) {
        OdGsViewPtr view0 = view->GetRender().GetActiveView();
        const OdGeExtents3d drawn = Drawn(hit);
        const OdGePoint3d mid((drawn.minPoint().x + drawn.maxPoint().x) / 2 + offset.x,
                              (drawn.minPoint().y + drawn.maxPoint().y) / 2 + offset.y, 0);
        middle = WorldToScreen(*view0, mid);
        height = std::fabs(WorldToScreen(*view0, drawn.maxPoint()).y - WorldToScreen(*view0, drawn.minPoint()).y);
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

TEST_F(SearchTextZoomTest, FramesTheWholeHitInThePartAWindowOverTheViewLeavesClear) {
    // A cover that leaves no room to read the hit beside it is framed over, as if it were not there.
    const RECT none{}, topRight{170, 0, 320, 140}, left{0, 0, 40, 240}, nearlyAll{10, 0, 320, 240};
    const struct {
        const wchar_t* text;
        RECT cover;
        double height;  // how high the hit shows: 50 pixels unless that would not fit
        bool underCover;
    } cases[] = {
        {L"房间", none, 50, false},    {L"房间", topRight, 50, false}, {L"房间", left, 50, false},
        {L"wing", none, 0, false},     {L"wing", topRight, 0, false},  {L"wing", left, 0, false},
        {L"wing", nearlyAll, 0, true},
    };
    for (const auto& c : cases) {
        const std::vector<SearchTextResult> hits = console.GetCadData()->SearchText(c.text, false, false);
        ASSERT_EQ(hits.size(), 1u);
        SCOPED_TRACE(W2Utf8(c.text) + " beside " + std::to_string(c.cover.left) + "," + std::to_string(c.cover.top) +
                     " " + std::to_string(c.cover.right) + "," + std::to_string(c.cover.bottom));
        view->ZoomExtents(false);
        hits[0].ZoomTo(view.get(), console.GetCadData().get(), c.cover);
        OdGsViewPtr view0 = view->GetRender().GetActiveView();
        const OdGeExtents3d drawn = Drawn(hits[0]);
        const OdGePoint2d a = WorldToScreen(*view0, drawn.minPoint()), b = WorldToScreen(*view0, drawn.maxPoint());
        const RECT shown{int(std::floor(std::min(a.x, b.x))), int(std::floor(std::min(a.y, b.y))),
                         int(std::ceil(std::max(a.x, b.x))), int(std::ceil(std::max(a.y, b.y)))};
        EXPECT_GE(shown.left, 0);
        EXPECT_GE(shown.top, 0);
        EXPECT_LE(shown.right, 320);
        EXPECT_LE(shown.bottom, 240);
        const bool covered = shown.left < c.cover.right && c.cover.left < shown.right && shown.top < c.cover.bottom &&
                             c.cover.top < shown.bottom;
        EXPECT_EQ(covered, c.underCover) << shown.left << "," << shown.top << " " << shown.right << "," << shown.bottom;
        if (c.height > 0)
            EXPECT_NEAR(std::fabs(b.y - a.y), c.height, 0.5);
        else
            EXPECT_GT(shown.right - shown.left, 100) << "the long hit was shrunk further than it needs";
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
