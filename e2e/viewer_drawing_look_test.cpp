// The drawing as a user sees it while working on it, through the real viewer's windows: content
// in colour 7 (white on the black background) and the user's own markups stay visible on every
// background colour the user picks with 背景色, at once, in the model and on a sheet, again after
// going back to black, and at the next start; and every drawing and measuring command shows what
// it will place following the pointer from the first click on, before the last; and with more
// layouts than the bottom bar holds, the ones past its right edge scroll into reach.
// The drawing (testdata dxf/white_content_and_sheet.dxf): a frame, a filled square and a text in
// colour 7, a red circle, and a sheet whose viewport shows them; for the layouts,
// dxf/thirty_layouts.dxf: a frame in the model and thirty sheets, all empty but the last, which
// holds a red disc. Screenshots in e2e-shots/drawing-look/<test>/ of the build.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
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
// Places in the desktop's colour chooser: "+" (a custom colour) from its left and bottom; in
// the editor it opens, the hex field from its top left and Select from its bottom right.
constexpr int kCustomButtonX = 36;
constexpr int kCustomButtonFromBottom = 64;
constexpr int kHexFieldX = 289;
constexpr int kHexFieldY = 27;
constexpr int kSelectFromRight = 50;
constexpr int kSelectFromBottom = 24;

class ViewerDrawingLook : public ::testing::Test {
protected:
    void SetUp() override {
        if (!user_.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    }
    void TearDown() override {
        if (!viewer_ || !viewer_->Running()) return;
        user_.desktop().AskToClose(main_);
        viewer_->Wait(30s);
    }

    // Starts the viewer and hands it a copy of the drawing (of testdata's dxf folder).
    void StartWithDrawing(const std::string& name = "white_content_and_sheet.dxf") {
        const fs::path drawing = environment_.root() / "drawings" / name;
        fs::create_directories(drawing.parent_path());
        if (!fs::exists(drawing)) fs::copy_file(testing::SamplesDir("dxf") / name, drawing);
        viewer_ = std::make_unique<ViewerProcess>(std::vector<std::string>{kProgram}, shots_ / "viewer.log");
        main_ = PlaceMainWindow(user_, viewer_->pid());
        ASSERT_NE(main_, 0u) << "the viewer showed no window";
        HandOverDrawing(user_, kProgram, drawing, shots_ / "second.log");
        EXPECT_TRUE(user_.WaitWindowGone("正在打开", 120s)) << "opening the drawing did not end";
        user_.Settled();
    }

    // The drawing's part of the main window, on the screen.
    ScreenRect DrawingArea() {
        const ScreenRect place = user_.Geometry(main_);
        return ScreenRect{place.x + 2, place.y + 100, place.width - 4, place.height - 140};
    }
    // A point of the drawing's part of the window, in the window's pixels, as fractions of it.
    Spot InDrawing(double x, double y) {
        const ScreenRect place = user_.Geometry(main_);
        return Spot{2 + int(x * (place.width - 4)), 100 + int(y * (place.height - 140))};
    }
    // The band of the layout buttons and their scroll bar at the window's bottom, on the screen.
    ScreenRect LayoutBand() {
        const ScreenRect place = user_.Geometry(main_);
        const int height = 26 + kLayoutScrollBar;
        return ScreenRect{place.x, place.y + place.height - height, place.width * 3 / 4, height};
    }
    // Pixels near the colour in the drawing's part of the window.
    int Near(std::uint32_t rgb, const Pixels& screen) { return PixelsNear(screen, DrawingArea(), rgb, 60); }

    testing::TempEnvironment environment_;
    std::unique_ptr<ViewerProcess> viewer_;
    unsigned long main_ = 0;
    fs::path shots_ =
        ShotsFolder(std::string("drawing-look/") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    DesktopUser user_{shots_};
};

// 背景色, then the chooser's own custom colour: "+" under its palette opens its editor, whose hex
// field takes the colour, then Select. What the screen shows once the drawing has been painted
// anew.
Pixels ChooseBackground(DesktopUser& user, unsigned long main, pid_t viewer, const std::string& hex) {
    const auto known = user.WindowsOf(viewer);
    user.Click(main, BottomBarButtons(user, main).back());
    const unsigned long chooser = user.WaitForNewWindow(viewer, known);
    EXPECT_NE(chooser, 0u) << "背景色 showed no colour chooser";
    if (chooser == 0) return user.Screen();
    user.Shot("chooser", user.Settled());
    user.Click(chooser, Spot{kCustomButtonX, user.Geometry(chooser).height - kCustomButtonFromBottom});
    user.Settled();
    user.Click(chooser, Spot{kHexFieldX, kHexFieldY});
    user.Chord(XK_Control_L, XK_a);
    user.Type(hex);
    user.Press(XK_Return);
    user.Shot("chooser-" + hex.substr(1), user.Settled());
    const Pixels before = user.Screen();
    const ScreenRect editor = user.Geometry(chooser);
    user.Click(chooser, Spot{editor.width - kSelectFromRight, editor.height - kSelectFromBottom});
    EXPECT_TRUE(user.WaitFor([&](const Pixels&) { return user.WindowsOf(viewer, main).size() <= known.size(); }, 30s))
        << "the colour chooser stayed";
    return user.Settled(&before);
}

TEST_F(ViewerDrawingLook, WhiteContentAndMarkupsStayVisibleOnEveryBackgroundInEveryLayoutAndAfterARestart) {
    StartWithDrawing();
    // A line markup in its default colour across the empty right half.
    const Spot lineFrom = InDrawing(0.6, 0.3), lineTo = InDrawing(0.85, 0.3);
    user_.Click(main_, ToolbarButton(user_, main_, "line"));
    user_.Click(main_, lineFrom);
    user_.Click(main_, lineTo);
    user_.Press(XK_Escape);
    Pixels shown = user_.Settled();
    user_.Shot("black", shown);
    const ScreenRect place = user_.Geometry(main_);
    const Spot lineMiddle{(lineFrom.x + lineTo.x) / 2, lineFrom.y};
    const ScreenRect onLine{place.x + lineMiddle.x - 20, place.y + lineMiddle.y - 3, 40, 7};
    const int whiteOnBlack = Near(0xFFFFFF, shown);
    ASSERT_GT(whiteOnBlack, 2000) << "the drawing's white content does not show on black";
    ASSERT_GT(PixelsNear(shown, onLine, 0xFFFFFF, 60), 20) << "the line markup does not show on black";

    // White: what was white is drawn black at once, the markup too.
    const auto blackOnWhite = [&](const std::string& step, const Pixels& screen) {
        user_.Shot(step, screen);
        EXPECT_GT(Near(0xFFFFFF, screen), DrawingArea().width * DrawingArea().height / 2)
            << step << ": no white background";
        EXPECT_GT(Near(0x000000, screen), whiteOnBlack / 2) << step << ": the white content is not drawn black";
    };
    shown = ChooseBackground(user_, main_, viewer_->pid(), "#FFFFFF");
    blackOnWhite("white", shown);
    EXPECT_GT(PixelsNear(shown, onLine, 0x000000, 60), 20) << "the line markup is not drawn black on white";

    // Black again: the background is black, the content white.
    shown = ChooseBackground(user_, main_, viewer_->pid(), "#000000");
    user_.Shot("black-again", shown);
    EXPECT_LT(Near(0xFFFFFF, shown), whiteOnBlack * 2) << "black could not be chosen again";
    EXPECT_GT(Near(0xFFFFFF, shown), whiteOnBlack / 2) << "the white content is not white again";

    // White once more, on the sheet and back in the model.
    ChooseBackground(user_, main_, viewer_->pid(), "#FFFFFF");
    for (std::size_t layout : {std::size_t{1}, std::size_t{0}}) {
        const Pixels before = user_.Screen();
        user_.Click(main_, BottomBarButtons(user_, main_).at(layout));
        blackOnWhite(layout == 1 ? "white-on-the-sheet" : "white-back-in-the-model", user_.Settled(&before));
    }

    // White kept for the next start: the drawing opens black on white.
    user_.desktop().AskToClose(main_);
    // the markup is not saved
    if (const unsigned long question = user_.WaitForWindow("提示", 10s)) {
        user_.Shot("save-question", user_.Settled());
        const ScreenRect asked = user_.Geometry(question);
        user_.Click(question, Spot{asked.width - 150, asked.height - 40});  // 不保存
    }
    ASSERT_EQ(viewer_->Wait(60s), 0) << "the viewer did not end";
    StartWithDrawing();
    blackOnWhite("white-at-the-next-start", user_.Screen());
}

// What each command shows once the pointer has moved on from its last click, before the next.
struct Preview {
    const char* command;
    // the clicks, as fractions of the drawing's part of the window, then where the pointer moves
    std::vector<std::pair<double, double>> points;
    // a place the preview passes through that nothing else drawn there reaches (the rubber band
    // from the last click to the pointer included), as a fraction of the drawing's part
    std::pair<double, double> drawnAt;
    // whether the points are reached with the left button held (free hand)
    bool dragged = false;
};

TEST_F(ViewerDrawingLook, EveryTrackerDrawsFollowingThePointer) {
    StartWithDrawing();
    const std::vector<Preview> previews = {
        {"line", {{0.6, 0.3}, {0.85, 0.55}}, {0.725, 0.425}},
        {"polyline", {{0.6, 0.3}, {0.85, 0.55}}, {0.725, 0.425}},
        // the box's corner away from both points
        {"rect", {{0.6, 0.3}, {0.85, 0.55}}, {0.85, 0.3}},
        // the circle's side away from the rubber band of its radius
        {"circle", {{0.7, 0.45}, {0.85, 0.45}}, {0.55, 0.45}},
        // the dimension line along the pointer, away from it
        {"measure", {{0.6, 0.3}, {0.85, 0.3}, {0.75, 0.5}}, {0.65, 0.5}},
        // the area's translucent fill, inside its outline
        {"area", {{0.6, 0.3}, {0.85, 0.3}, {0.8, 0.6}}, {0.75, 0.4}},
        // the text right of the pointer
        {"text", {{0.75, 0.5}}, {0.77, 0.49}},
        {"free", {{0.6, 0.3}, {0.7, 0.5}, {0.85, 0.55}}, {0.775, 0.525}, true},
    };
    const ScreenRect place = user_.Geometry(main_);
    for (const Preview& preview : previews) {
        SCOPED_TRACE(preview.command);
        user_.Click(main_, ToolbarButton(user_, main_, preview.command));
        if (std::string(preview.command) == "text") {
            const unsigned long dialog = user_.WaitForWindow("文字内容编辑");
            ASSERT_NE(dialog, 0u) << "the text dialog did not open";
            user_.Settled();
            user_.Click(dialog, Spot{230, 197});
            user_.Settled();
            user_.TypeSlowly("Preview");
            user_.Click(dialog, Spot{398, 327});
            ASSERT_TRUE(user_.WaitWindowGone("文字内容编辑"));
        }
        std::vector<Spot> spots;
        for (const auto& [x, y] : preview.points) spots.push_back(InDrawing(x, y));
        const Spot pointer = spots.back();
        spots.pop_back();
        for (std::size_t i = 0; i < spots.size(); ++i) {
            if (preview.dragged) {
                user_.Move(main_, spots[i]);
                if (i == 0) user_.desktop().Button(1, true);
            } else {
                user_.Click(main_, spots[i]);
            }
        }
        const Pixels before = user_.Settled();
        user_.Move(main_, pointer);
        const Pixels after = user_.Settled(&before, 10s);
        user_.Shot(std::string(preview.command) + "-following", after);
        const Spot drawn = InDrawing(preview.drawnAt.first, preview.drawnAt.second);
        EXPECT_GT(ChangedPixels(before, after, ScreenRect{place.x + drawn.x - 20, place.y + drawn.y - 15, 40, 30}), 8)
            << "nothing follows the pointer";
        if (preview.dragged) user_.desktop().Button(1, false);
        user_.Press(XK_Escape);
        user_.Settled();
    }
}

TEST_F(ViewerDrawingLook, LayoutsPastTheBottomBarsRightEdgeScrollIntoReach) {
    StartWithDrawing("thirty_layouts.dxf");
    const Pixels opened = user_.Screen();
    user_.Shot("opened", opened);
    const std::vector<Spot> first = BottomBarButtons(user_, main_, true);
    ASSERT_GE(first.size(), 3u) << "the bottom bar shows no layout buttons above a scroll bar";
    ASSERT_LT(first.size() - 1, std::size_t{31}) << "all 31 layouts fit: the drawing has too few to test";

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
    EXPECT_GT(Near(0xFF0000, lastSheet), DrawingArea().width * DrawingArea().height / 20)
        << "the last layout button does not show the last sheet";
}

}  // namespace
}  // namespace velmora::e2e
