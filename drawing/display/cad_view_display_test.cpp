// The drawing view in a real window on the desktop: set up when first shown, and showing what
// the bitmap render of the same view shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "drawing/cad_console_base.h"
#include "drawing/cad_view.h"
#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/win32/display/display_fixture.h"
#include "testing/samples.h"
#include "testing/window_pixels.h"

namespace {

using velmora::win32::testing::DesktopWindow;
using velmora::win32::testing::PumpUntil;

constexpr int kWidth = 360, kHeight = 260;

class CadViewDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here skips the test body, so nothing runs without a desktop.
        ASSERT_TRUE(velmora::win32::HasDisplay()) << "needs a desktop (run under xvfb-run)";
        g_OdaMgr.Init();
        const std::wstring path = Utf82W((velmora::testing::SamplesDir() / "corpus/example_2000.dwg").string());
        ASSERT_TRUE(console.GetCadData()->ReadDrawingFile(path));
    }
    void TearDown() override {
        // The child view goes before the frame that is its parent window, and both go before the
        // host is shut down.
        view.reset();
        frame.reset();
        g_OdaMgr.Uninit();
    }

    // A hidden top-level window with the view as its child, not yet laid out (size 0 × 0). The
    // frame paints all of itself, as a kit window hosting the view does.
    void MakeHiddenFrame() {
        frame = std::make_unique<DesktopWindow>(0, WS_OVERLAPPEDWINDOW, RECT{60, 60, 60 + kWidth, 60 + kHeight},
                                                0xFFF0F0F0);
        view = std::make_unique<CCadView>();
        // The child has the visible style, but it does not count as visible until its parent is
        // shown.
        ASSERT_TRUE(view->Create(frame->hwnd, WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}));
    }

    CCadConsoleBase console;
    std::unique_ptr<DesktopWindow> frame;
    std::unique_ptr<CCadView> view;
};

TEST_F(CadViewDisplayTest, SetUpOnTheFirstVisiblePaint) {
    MakeHiddenFrame();
    view->AttachConsole(&console);
    EXPECT_FALSE(view->IsSetUp()) << "no size yet";
    // Gives the view a size while the frame is still hidden, so that size and visibility are
    // tested apart as conditions of the set-up.
    MoveWindow(view->GetHwnd(), 0, 0, kWidth, kHeight, TRUE);
    velmora::win32::testing::PumpPending();
    EXPECT_FALSE(view->IsSetUp()) << "not visible yet";
    ShowWindow(frame->hwnd, SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return view->IsSetUp(); }));
}

TEST_F(CadViewDisplayTest, TheWindowShowsWhatTheBitmapRenderOfTheViewShows) {
    MakeHiddenFrame();
    MoveWindow(view->GetHwnd(), 0, 0, kWidth, kHeight, TRUE);
    view->AttachConsole(&console);
    view->SetCursorByName(L"");
    ShowWindow(frame->hwnd, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return view->IsSetUp(); }));
    // Moves the camera away from its starting state, so the two pictures agree only if the bitmap
    // takes over this very camera.
    view->ZoomAt(1.6, nullptr, true);
    RECT client{};
    GetClientRect(view->GetHwnd(), &client);

    // the same camera on the raster device, its one-pixel lines on whole pixels as a window has them
    OdGsView& shown = *view->GetRender().GetDevice()->viewAt(0);
    OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
    context->setDatabase(console.GetCadData()->GetDatabase().get(), true);
    OdGsDevicePtr bitmap = odgsCreateBitmapDevice();
    bitmap->setPixelAligned(true);
    bitmap->setBackgroundColor(view->GetRender().GetBackgroundColor());
    // The palette is chosen for the background, so both must come from the view's colour or the
    // lines would differ in colour.
    bitmap->setLogicalPalette(odcmAcadPalette(view->GetRender().GetBackgroundColor()), 256);
    OdGsLayoutHelperPtr layout = OdDbGsManager::setupActiveLayoutViews(bitmap, context);
    // The rectangle takes left, right, bottom, top. Client y grows downwards, so client.bottom is
    // the larger value.
    layout->onSize(OdGsDCRect(client.left, client.right, client.bottom, client.top));
    layout->viewAt(0)->setView(shown.position(), shown.target(), shown.upVector(), shown.fieldWidth(),
                               shown.fieldHeight());
    layout->update();
    OdGiRasterImagePtr expected = OdGiRasterImage::cast(layout->properties()->getAt(L"RasterImage").get());
    ASSERT_TRUE(expected);

    int drawn = 0, different = 0;
    auto compare = [&](const velmora::testing::Pixels& shot) {
        // Returning false makes PumpUntil try again. If no usable shot ever arrives, drawn stays 0
        // and the check at the end fails.
        if (shot.empty() || shot.width < kWidth || shot.height < kHeight) return false;
        // Each attempt counts afresh; otherwise early shots, taken before the frame was shown,
        // would add to the result.
        drawn = different = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t want = expected->pixel(unsigned(x), unsigned(y)), got = shot.At(x, y);
                drawn += want != 0;
                // The differences of the three channels are added up: 8 in each makes 24 and still
                // passes, 9 in each makes 27 and counts.
                const int d = std::abs(int((want >> 16) & 0xFF) - velmora::testing::Pixels::Red(got)) +
                              std::abs(int((want >> 8) & 0xFF) - velmora::testing::Pixels::Green(got)) +
                              std::abs(int(want & 0xFF) - velmora::testing::Pixels::Blue(got));
                different += d > 24;
            }
        // Of the 360 * 260 = 93600 pixels, fewer than 468 may differ.
        return different < kWidth * kHeight / 200;
    };
    // the desktop shows the frame a moment after it was painted
    velmora::testing::Pixels shot;
    // The capture is assigned inside the condition, so the last shot and its counts remain for the
    // picture file and the checks below, even when the wait runs out.
    PumpUntil([&] { return compare(shot = velmora::testing::CaptureWindow(frame->xid())); });
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"))
        shot.SavePng(std::string(folder) + "/view-example2000.png");
    // More than 936 pixels must be non-zero, so that two empty pictures cannot pass as equal.
    EXPECT_GT(drawn, kWidth * kHeight / 100) << "the drawing shows something";
    EXPECT_LT(different, kWidth * kHeight / 200) << "pixels unlike the bitmap render";
}

}  // namespace
