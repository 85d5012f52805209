/*
 * Drives a drawing view with window messages and checks its camera, the frames its device produces
 * and its link to the console that supplies the drawing. Most tests open a sample into a console,
 * show it, send mouse or paint messages and read the result back. World points come from the
 * view's own screen mapping, and the refresh counters tell whether the last frame was kept,
 * scrolled or redrawn. Message boxes are collected as text, so failed set-ups can be counted. The
 * device exists only once the view is set up, so the helpers that reach into it must run after
 * that.
 */
#include "drawing/cad_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drawing/cad_console_base.h"
#include "drawing/drawing_test_support.h"
#include "drawing/drawing_resources.h"
#include "drawing/view_transforms.h"
#include "foundation/text_conversion.h"
#include "platform/soui/application.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/window/window_device.h"
#include "platform/drawingsdk/rx/rx_variant.h"
#include "platform/win32/test_window.h"
#include "testing/samples.h"

namespace {

using velmora::win32::testing::PumpPending;

constexpr RECT kViewRect{0, 0, 320, 240};

LPARAM Point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Channels of the two frames that differ by more than the edge shading of a thin line: a line
// drawn across the seam of two bands is shaded up to about 20 levels differently there, while a
// misplaced strip differs by the full contrast of what it shows.
int DifferentChannels(const OdGiRasterImage& a, const OdGiRasterImage& b) {
    int different = 0;
    // Channels are counted, not pixels, so one wholly different pixel adds 3. The bits above the
    // low 24 are ignored. The bounds are the first frame's, so the second must be at least as
    // large.
    for (unsigned y = 0; y < a.pixelHeight(); ++y)
        for (unsigned x = 0; x < a.pixelWidth(); ++x)
            for (int shift : {0, 8, 16})
                different += std::abs(int((a.pixel(x, y) >> shift) & 0xFF) - int((b.pixel(x, y) >> shift) & 0xFF)) > 32;
    return different;
}

OdGsWindowDevice& WindowDevice(CCadView& view) {
    // Both casts are unchecked: the render's device is the layout helper, and the window device
    // with the refresh counters and the last frame is the one it wraps.
    auto* layout = static_cast<OdGsLayoutHelper*>(view.GetRender().GetDevice());
    return *static_cast<OdGsWindowDevice*>(layout->underlyingDevice());
}

// A drawing's console shown in a headless view window.
class CadViewTest : public drawing_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The responder captures this fixture, so the previous one is kept and put back in
        // TearDown before the fixture goes away.
        previousResponder_ =
            velmora::win32::SetMessageBoxResponder([this](HWND, const std::wstring& text, const std::wstring&, UINT) {
                boxes.push_back(text);
                return IDOK;
            });
    }
    void TearDown() override {
        // The view goes first, while the host is still initialised. The tests' local consoles are
        // already destroyed by then, so a view must survive the end of its console.
        view.reset();
        velmora::win32::SetMessageBoxResponder(previousResponder_);
        HostTest::TearDown();
    }

    std::unique_ptr<CCadConsoleBase> OpenConsole(const char* sample = "corpus/example_2000.dwg") {
        auto console = std::make_unique<CCadConsoleBase>();
        const std::wstring path = Utf82W((velmora::testing::SamplesDir() / sample).string());
        // A function that returns a value cannot use ASSERT, so a failed read is recorded here and
        // the console is returned all the same.
        EXPECT_TRUE(console->GetCadData()->ReadDrawingFile(path)) << sample;
        return console;
    }
    void Show(CCadConsoleBase& console) {
        view = std::make_unique<CCadView>();
        ASSERT_TRUE(view->Create(nullptr, WS_POPUP | WS_VISIBLE, kViewRect));
        view->AttachConsole(&console);
        // Handles the messages that creation and attaching left in the queue, so that the set-up
        // is finished before it is checked.
        PumpPending();
        ASSERT_TRUE(view->IsSetUp());
    }
    OdGsView& View0() { return *view->GetRender().GetDevice()->viewAt(0); }
    // What the view shows with its pictures drawn anew: a picture is kept until what it shows
    // changes, so the background goes to another colour and back.
    OdGiRasterImagePtr DrawnAnew() {
        const ODCOLORREF background = view->GetRender().GetBackgroundColor();
        // Flips the lowest bit of each colour channel, for example 0x000000 to 0x010101. Any
        // change of colour will do, and the second one restores the original, so the returned
        // frame has the view's own background.
        view->SetBackgroundColor(background ^ 0x010101, false);
        view->GetRender().Update();
        view->SetBackgroundColor(background, false);
        view->GetRender().Update();
        EXPECT_GE(WindowDevice(*view).lastRefreshes().redrawn, 1);
        return WindowDevice(*view).lastFrame();
    }
    void Send(UINT message, WPARAM wparam, LPARAM lparam) {
        // The message is handled before SendMessageW returns. Pumping afterwards also handles what
        // it queued, such as a repaint, so the checks that follow see the finished state.
        SendMessageW(view->GetHwnd(), message, wparam, lparam);
        PumpPending();
    }

    std::unique_ptr<CCadView> view;
    std::vector<std::wstring> boxes;

private:
    velmora::win32::MessageBoxResponder previousResponder_;
};

void ExpectNear(const OdGePoint3d& a, const OdGePoint3d& b, double tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST_F(CadViewTest, WheelInThenOutKeepsTheScaleAndThePointUnderThePointer) {
    auto console = OpenConsole();
    Show(*console);
    const double field = View0().fieldWidth();
    const POINT pointer{250, 60};
    const OdGePoint3d under = view->ScreenToWorld(pointer);
    // The tolerance follows the width of the field, because the size of the drawing's units
    // depends on the sample.
    const double tolerance = field * 1e-9;

    // The wheel message carries screen coordinates. The popup has no border and sits at 0, 0, so
    // they equal the client coordinates given to ScreenToWorld. One notch in multiplies the width
    // by 0.9: a field of 100 becomes 90.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), Point(pointer.x, pointer.y));
    EXPECT_NEAR(View0().fieldWidth(), field * 0.9, tolerance) << "away from the user zooms in";
    ExpectNear(view->ScreenToWorld(pointer), under, tolerance);

    // The delta is a signed value in the high word: -120 is packed as 0xFF88. Zooming out divides
    // by 0.9, so a field of 90 returns to exactly 100, which multiplying by 1.1 would not give.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), Point(pointer.x, pointer.y));
    EXPECT_NEAR(View0().fieldWidth(), field, tolerance);
    ExpectNear(view->ScreenToWorld(pointer), under, tolerance);

    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 0), Point(pointer.x, pointer.y));
    EXPECT_NEAR(View0().fieldWidth(), field / 0.9, tolerance) << "a delta of 0 zooms out";
}

TEST_F(CadViewTest, ZoomWithoutAPointKeepsTheTruncatedClientCentre) {
    auto console = OpenConsole();
    Show(*console);
    // An odd size makes the halves fractional: 321 / 2 and 241 / 2 truncate to 160 and 120.
    // Zooming about 160.5, 120.5 instead would shift the world point under pixel 160, 120 by far
    // more than the tolerance.
    MoveWindow(view->GetHwnd(), 0, 0, 321, 241, TRUE);
    PumpPending();
    const OdGePoint3d centre = view->ScreenToWorld(POINT{160, 120});
    view->ZoomAt(2.5, nullptr, false);
    ExpectNear(view->ScreenToWorld(POINT{160, 120}), centre, View0().fieldWidth() * 1e-9);
}

TEST_F(CadViewTest, DragPansWithThePointerAndScrollsThePicture) {
    auto console = OpenConsole();
    Show(*console);
    const OdGePoint3d grabbed = view->ScreenToWorld(POINT{100, 100});
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 100));
    EXPECT_TRUE(view->IsDragging());
    EXPECT_EQ(GetCapture(), view->GetHwnd());
    Send(WM_MOUSEMOVE, MK_LBUTTON, Point(137, 81));
    // The pointer went 37 pixels right and 19 up, and the world point grabbed at 100, 100 must
    // have gone with it.
    ExpectNear(view->ScreenToWorld(POINT{137, 81}), grabbed, View0().fieldWidth() * 1e-9);
    EXPECT_EQ(WindowDevice(*view).lastRefreshes().scrolled, 1) << "a pan moves pixels";
    EXPECT_EQ(WindowDevice(*view).lastRefreshes().redrawn, 0);

    // the moved picture with its strips is what drawing it whole gives
    OdGiRasterImagePtr scrolled = WindowDevice(*view).lastFrame();
    EXPECT_EQ(DifferentChannels(*scrolled, *DrawnAnew()), 0) << "pixels that differ from a whole drawing";

    Send(WM_LBUTTONUP, 0, Point(137, 81));
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CadViewTest, ASheetPansWithItsViewportsWithoutDrawingThemAgain) {
    auto console = OpenConsole("dxf/VP4.dxf");
    Show(*console);
    view->SetActiveLayout(L"Layout1", true);
    PumpPending();
    // A single view would not show whether the viewports move along with the sheet.
    ASSERT_GE(view->GetRender().GetDevice()->numViews(), 3);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 100));
    Send(WM_MOUSEMOVE, MK_LBUTTON, Point(121, 93));
    // Copied now, because DrawnAnew below refreshes the device again and changes the counters.
    const auto refreshes = WindowDevice(*view).lastRefreshes();
    EXPECT_EQ(refreshes.redrawn, 0);
    EXPECT_GE(refreshes.scrolled, 1);
    OdGiRasterImagePtr panned = WindowDevice(*view).lastFrame();
    EXPECT_EQ(DifferentChannels(*panned, *DrawnAnew()), 0);
}

TEST_F(CadViewTest, ALostCaptureOrAMoveWithoutTheButtonEndsTheDrag) {
    auto console = OpenConsole();
    Show(*console);
    // Declared before the window that uses it, and still alive when that window is destroyed at
    // the end.
    velmora::win32::testing::Procedure idle;
    HWND popup = velmora::win32::testing::CreateTestWindow(&idle, WS_POPUP | WS_VISIBLE);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 100));
    SetCapture(popup);  // Alt+Tab or a popup takes the mouse
    PumpPending();
    EXPECT_FALSE(view->IsDragging());
    // Read after the drag has ended. From here on no move may pan, so the target is compared with
    // a tolerance of 0.
    const OdGePoint3d target = View0().target();
    Send(WM_MOUSEMOVE, 0, Point(150, 150));
    ExpectNear(View0().target(), target, 0);

    // Frees the mouse from the popup, so that the next press starts an ordinary drag with the
    // view's own capture.
    ReleaseCapture();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 100));
    // The key state is 0, without MK_LBUTTON. Such a move must end the drag and must not pan by
    // the 50 pixels it covers.
    Send(WM_MOUSEMOVE, 0, Point(150, 150));  // released where the view did not see it
    EXPECT_FALSE(view->IsDragging());
    ExpectNear(View0().target(), target, 0);
    DestroyWindow(popup);
}

TEST_F(CadViewTest, AConsoleReplacedByAnotherLeavesTheViewToIt) {
    auto first = OpenConsole();
    auto second = OpenConsole("corpus/2018/Arc.dwg");
    Show(*first);
    // The first console is still alive here. Attaching must clear its link to the view, or its
    // destruction below would act on a view that now shows another drawing.
    view->AttachConsole(second.get());
    EXPECT_EQ(first->GetView(), nullptr) << "the first console is detached";
    EXPECT_EQ(second->GetView(), view.get());
    first.reset();
    ASSERT_EQ(view->GetConsole(), second.get());
    ASSERT_TRUE(view->GetRender().GetDevice()) << "the first console's end released the second's device";
    EXPECT_EQ(view->GetRender().GetContext().getDatabase(), second->GetCadData()->GetDatabase().get());
    // Nothing has changed since the last picture, so this paint must reuse it.
    Send(WM_PAINT, 0, 0);
    EXPECT_EQ(WindowDevice(*view).lastRefreshes().kept, 1);

    second.reset();
    EXPECT_FALSE(view->GetRender().GetDevice()) << "the shown console's end releases the device";
    EXPECT_EQ(view->GetConsole(), nullptr);
}

TEST_F(CadViewTest, AFailedSetUpIsShownOnceUntilTheNextSizeOrAttach) {
    CCadConsoleBase empty;  // no drawing read: nothing to set up
    view = std::make_unique<CCadView>();
    ASSERT_TRUE(view->Create(nullptr, WS_POPUP | WS_VISIBLE, kViewRect));
    view->AttachConsole(&empty);
    // Attaching and three paints together may show only one box. Without a memory of the failure,
    // each paint would raise it again.
    for (int i = 0; i < 3; ++i) Send(WM_PAINT, 0, 0);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(view->IsSetUp());
    // The size must really differ from the 320 by 240 of creation, since it is the change that
    // allows another attempt.
    MoveWindow(view->GetHwnd(), 0, 0, 300, 200, TRUE);
    PumpPending();
    EXPECT_EQ(boxes.size(), 2u) << "a size change tries again";
    auto console = OpenConsole();
    view->AttachConsole(console.get());
    EXPECT_TRUE(view->IsSetUp());
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(CadViewTest, AMissingGraphicsModuleIsAnErrorMessage) {
    auto console = OpenConsole();
    // Released only after the drawing has been read, so that what fails is the set-up of the view
    // and not the reading.
    g_OdaMgr.ReleaseModules();
    view = std::make_unique<CCadView>();
    ASSERT_TRUE(view->Create(nullptr, WS_POPUP | WS_VISIBLE, kViewRect));
    view->AttachConsole(console.get());
    PumpPending();
    EXPECT_FALSE(view->IsSetUp());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(L"graphics module"), std::wstring::npos) << W2Utf8(boxes[0]);
}

TEST_F(CadViewTest, ANewDeviceKeepsTheTrackerModelAndReleasesTheOldDeviceContext) {
    auto console = OpenConsole();
    Show(*console);
    COdaRender& render = view->GetRender();
    OdGsModel* tracker = render.GetTrackerModel();
    ASSERT_TRUE(tracker);
    EXPECT_EQ(tracker->renderType(), OdGsModel::kDirect);
    // The device publishes its window context as a 64-bit integer property, which is turned back
    // into a handle by way of a pointer-sized integer.
    auto dcOf = [](OdGsDevice* device) {
        auto value = OdRxVariantValue::cast(device->properties()->getAt(L"WindowHDC").get());
        return reinterpret_cast<HDC>(static_cast<std::intptr_t>(value->value().getInt64()));
    };
    const HDC before = dcOf(render.GetDevice());
    // A Cairo context found for the handle shows that it is live. The same lookup must find
    // nothing once the device has been replaced.
    ASSERT_TRUE(velmora::win32::CairoOfWindowDC(before));
    view->AttachConsole(console.get());  // sets the device up again
    EXPECT_FALSE(velmora::win32::CairoOfWindowDC(before)) << "the replaced device's context is released";
    EXPECT_TRUE(velmora::win32::CairoOfWindowDC(dcOf(render.GetDevice())));
    EXPECT_EQ(render.GetTrackerModel(), tracker);

    // a transient drawable is drawn over the kept picture without drawing it again
    view->ShowSnapMarker(true);
    Send(WM_PAINT, 0, 0);
    EXPECT_EQ(WindowDevice(*view).lastRefreshes().kept, 1);
    // The tracker's model is the last of the view's contents, after those of the drawing.
    EXPECT_EQ(View0().contents().back().model.get(), tracker);
}

TEST_F(CadViewTest, ALayoutSwitchMakesANewDeviceAndSnapManager) {
    auto console = OpenConsole();
    Show(*console);
    const std::vector<std::wstring> layouts = console->GetCadData()->GetLayoutNames();
    ASSERT_GE(layouts.size(), 2u);
    // held, so that the new ones cannot take their addresses
    OdSmartPtr<CSnapManager> snap = view->GetSnapManager();
    OdGsDevicePtr device = view->GetRender().GetDevice();
    view->SetActiveLayout(layouts.back(), true);
    PumpPending();
    EXPECT_NE(view->GetRender().GetDevice(), device.get());
    EXPECT_NE(view->GetSnapManager(), snap.get());
    EXPECT_THROW(view->SetActiveLayout(L"no such layout", false), OdError);
}

TEST_F(CadViewTest, CursorRules) {
    // Holds the hand cursors for the whole test, as the view's cursors are compared with the
    // handles loaded from it.
    SOUI::SApplication kit(L"VelmoraDrawingTest");
    ASSERT_TRUE(AddDrawingResources(kit));
    auto console = OpenConsole();
    Show(*console);
    const HCURSOR hold = kit.LoadCursor(L"oda_drag_hold"), release = kit.LoadCursor(L"oda_drag_release");
    ASSERT_TRUE(hold && release && hold != release);
    velmora::win32::detail::CursorImage image;
    ASSERT_TRUE(velmora::win32::detail::FindCursorImage(hold, &image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.hot_spot.x, 5);
    EXPECT_EQ(image.hot_spot.y, 1);
    ASSERT_TRUE(velmora::win32::detail::FindCursorImage(release, &image));
    EXPECT_EQ(image.hot_spot.x, 6);
    EXPECT_EQ(image.hot_spot.y, 3);
    // Sent directly, because Send drops the result. TRUE tells the system that the cursor has been
    // set and no default is to follow.
    EXPECT_EQ(SendMessageW(view->GetHwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(view->GetHwnd()),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), release);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
    EXPECT_EQ(GetCursor(), hold);

    view->SetCursorByName(L"arrow");
    // The drag is still on, so without the explicit cursor this move would show the holding hand.
    Send(WM_MOUSEMOVE, MK_LBUTTON, Point(12, 12));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW)) << "an explicit cursor hides the hands";
    view->SetCursorByName(L"");
    EXPECT_EQ(GetCursor(), hold);

    // Cleared first, so that any cursor set by the next message would show.
    SetCursor(nullptr);
    velmora::win32::testing::Procedure idle;
    HWND other = velmora::win32::testing::CreateTestWindow(&idle);
    // The first parameter names the window under the pointer. It is not the view here, so the view
    // must answer FALSE and leave the cursor alone.
    EXPECT_EQ(SendMessageW(view->GetHwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(other),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              FALSE);
    EXPECT_EQ(GetCursor(), nullptr) << "another window's cursor is not the view's to set";
    DestroyWindow(other);
}

}  // namespace
