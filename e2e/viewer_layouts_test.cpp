// A drawing's layouts as a user reaches them through the real viewer's bottom bar: with more
// layouts than the bar holds, the ones past its right edge are scrolled into reach (the wheel
// over the bar, or its scroll bar). The drawing (testdata dxf/thirty_layouts.dxf): a frame in
// the model and thirty sheets, all empty but the last, which holds a red disc. Screenshots in
// e2e-shots/layouts/<test>/ of the build.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/viewer_user.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace velmora::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgram = std::string(VELMORA_PROGRAM_FOLDER) + "/Velmora";
constexpr int kLayouts = 31;  // the model and thirty sheets
constexpr std::uint32_t kDiscRed = 0xFF0000;

class ViewerLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!user_.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        fs::create_directories(drawing_.parent_path());
        fs::copy_file(testing::SamplesDir("dxf") / "thirty_layouts.dxf", drawing_);
        viewer_ = std::make_unique<ViewerProcess>(std::vector<std::string>{kProgram}, shots_ / "viewer.log");
        main_ = PlaceMainWindow(user_, viewer_->pid());
        ASSERT_NE(main_, 0u) << "the viewer showed no window";
        HandOverDrawing(user_, kProgram, drawing_, shots_ / "second.log");
        ASSERT_TRUE(user_.WaitWindowGone("正在打开", 120s)) << "opening the drawing did not end";
        user_.Settled();
    }
    void TearDown() override {
        if (!viewer_ || !viewer_->Running()) return;
        user_.desktop().AskToClose(main_);
        viewer_->Wait(30s);
    }

    // The window's band of the layout buttons and their scroll bar, on the screen.
    ScreenRect LayoutBand() {
        const ScreenRect place = user_.Geometry(main_);
        const int height = 26 + kLayoutScrollBar;
        return ScreenRect{place.x, place.y + place.height - height, place.width * 3 / 4, height};
    }
    // The drawing's part of the window, on the screen.
    ScreenRect DrawingArea() {
        const ScreenRect place = user_.Geometry(main_);
        return ScreenRect{place.x + 2, place.y + 100, place.width - 4, place.height - 150};
    }

    testing::TempEnvironment environment_;
    fs::path drawing_ = environment_.root() / "drawings" / "thirty_layouts.dxf";
    std::unique_ptr<ViewerProcess> viewer_;
    unsigned long main_ = 0;
    fs::path shots_ = ShotsFolder(std::string("layouts/") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    DesktopUser user_{shots_};
};

TEST_F(ViewerLayouts, LayoutsPastTheBarsRightEdgeScrollIntoReach) {
    const Pixels opened = user_.Screen();
    user_.Shot("opened", opened);
    const std::vector<Spot> first = BottomBarButtons(user_, main_, true);
    ASSERT_GE(first.size(), 3u) << "the bottom bar shows no layout buttons above a scroll bar";
    ASSERT_LT(first.size() - 1, std::size_t{kLayouts}) << "all layouts fit: the drawing has too few to test";

    // The wheel over the buttons moves them; at the end, more turns move nothing.
    const Spot overButtons{first.front().x + 40, first.front().y};
    user_.Wheel(main_, overButtons, true, 3);
    const Pixels scrolled = user_.Settled(&opened, 5s);
    user_.Shot("scrolled-a-little", scrolled);
    EXPECT_GT(ChangedPixels(opened, scrolled, LayoutBand()), 200) << "the wheel does not scroll the layout buttons";
    user_.Wheel(main_, overButtons, true, 60);
    // the button now under the pointer lights up once the pointer moves
    const Spot nudged{overButtons.x + 1, overButtons.y};
    user_.Move(main_, nudged);
    const Pixels atEnd = user_.Settled();
    user_.Shot("scrolled-to-the-end", atEnd);
    user_.Wheel(main_, nudged, true, 5);
    EXPECT_LT(ChangedPixels(atEnd, user_.Settled(), LayoutBand()), 20) << "the layout buttons scroll past their end";

    // Back to the start through the scroll bar's left arrow, held.
    const ScreenRect band = LayoutBand();
    const ScreenRect place = user_.Geometry(main_);
    const Spot leftArrow{6 + kLayoutScrollBar / 2, place.height - 2 - kLayoutScrollBar / 2 - 1};
    user_.desktop().MovePointer(place.x + leftArrow.x, place.y + leftArrow.y);
    user_.desktop().Button(1, true);
    std::this_thread::sleep_for(3s);
    user_.desktop().Button(1, false);
    const Pixels back = user_.Settled(&atEnd, 10s);
    user_.Shot("back-at-the-start", back);
    EXPECT_LT(ChangedPixels(opened, back, ScreenRect{band.x, band.y, band.width, band.height - kLayoutScrollBar}), 200)
        << "the scroll bar's arrow does not bring the first layout buttons back";

    // To the end again: the last layout button now shown is the last sheet's, whose red disc
    // fills the drawing.
    user_.Wheel(main_, overButtons, true, 60);
    const Pixels again = user_.Settled(&back, 10s);
    const std::vector<Spot> last = BottomBarButtons(user_, main_, true);
    ASSERT_GE(last.size(), 2u);
    user_.Click(main_, last[last.size() - 2]);
    const Pixels lastSheet = user_.Settled(&again, 30s);
    user_.Shot("last-sheet", lastSheet);
    const ScreenRect area = DrawingArea();
    EXPECT_GT(PixelsNear(lastSheet, area, kDiscRed, 60), area.width * area.height / 20)
        << "the last layout button does not show the last sheet";
}

}  // namespace
}  // namespace velmora::e2e
