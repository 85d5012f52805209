#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "drawing/cad_console_base.h"
#include "drawing/cad_view.h"
#include "drawing/drawing_test_support.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/window/window_device.h"
#include "platform/win32/test_window.h"

namespace {

using velmora::win32::testing::PumpPending;

// Whether a pixel within one of (x, y) has the colour, give or take the blending of a line's edge.
bool ColourNear(const OdGiRasterImage& frame, int x, int y, std::uint32_t rgb) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const std::uint32_t p = frame.pixel(unsigned(x + dx), unsigned(y + dy));
            bool close = true;
            for (int shift : {0, 8, 16})
                close = close && std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) <= 40;
            if (close) return true;
        }
    return false;
}

// A line from (0,0) to (100,0) and a circle, shown in a headless view window.
class CadViewSnapTest : public drawing_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        console = std::make_unique<CCadConsoleBase>();
        Open(*console->GetCadData(), MakeDrawing("snap.dxf", R"(
doc = ezdxf.new()
msp = doc.modelspace()
msp.add_line((0, 0), (100, 0))
msp.add_circle((50, 40), 10)
doc.saveas(sys.argv[1])
)"));
        ShowView(view, *console);
        ASSERT_FALSE(HasFatalFailure());
    }
    void TearDown() override {
        view.reset();
        console.reset();
        HostTest::TearDown();
    }
    // The world point a few pixels off the screen point of `at`.
    OdGePoint3d Near(const OdGePoint3d& at, int dx, int dy) const {
        const POINT p = view->WorldToScreen(at);
        return view->ScreenToWorld(POINT{p.x + dx, p.y + dy});
    }
    OdGiRasterImagePtr Frame() {
        SendMessageW(view->GetHwnd(), WM_PAINT, 0, 0);
        PumpPending();
        auto* layout = static_cast<OdGsLayoutHelper*>(view->GetRender().GetDevice());
        return static_cast<OdGsWindowDevice*>(layout->underlyingDevice())->lastFrame();
    }

    std::unique_ptr<CCadConsoleBase> console;
    std::unique_ptr<CCadView> view;
};

TEST_F(CadViewSnapTest, SnapsInViewZeroAndDrawsTheGreenMarkerOverThePicture) {
    const OdGePoint3d end(100, 0, 0);
    EXPECT_TRUE(view->SnapPoint(Near(end, -3, 2)).isEqualTo(end, OdGeTol(1e-9, 1e-9)));
    EXPECT_EQ(view->GetSnapManager()->snapMode(), 1);

    view->ShowSnapMarker(true);
    const POINT at = view->WorldToScreen(end);
    const OdGiRasterImagePtr frame = Frame();
    // the outer square of the marker, 6 pixels left of the point
    EXPECT_TRUE(ColourNear(*frame, at.x - 6, at.y, 0x019801));
    // the white cross at the circle's centre, loaded when the view was set up
    const POINT centre = view->WorldToScreen({50, 40, 0});
    EXPECT_TRUE(ColourNear(*frame, centre.x, centre.y - 3, 0xFFFFFF));
    view->ShowSnapMarker(false);
    EXPECT_FALSE(ColourNear(*Frame(), at.x - 6, at.y, 0x019801));
}

TEST_F(CadViewSnapTest, AFailedSnapLeavesThePointAsGiven) {
    // so far off the device that its pixels leave the integer range
    const OdGePoint3d far(1e15, 1e15, 0);
    EXPECT_EQ(view->SnapPoint(far), far);
    // and snapping goes on
    EXPECT_TRUE(view->SnapPoint(Near({0, 0, 0}, 2, 2)).isEqualTo({0, 0, 0}, OdGeTol(1e-9, 1e-9)));
}

}  // namespace
