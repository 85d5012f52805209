// Three corpus drawings opened through the controller on the desktop: the progress dialog over
// the main window, photographed half-way through the batch.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/controller/bll_main.h"
#include "app/controller/mgr_reader.h"
#include "app/startup/viewer_resources.h"
#include "drawing/oda_mgr.h"
#include "foundation/native_path.h"
#include "foundation/text_conversion.h"
#include "platform/soui/application.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/com.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/monitor.h"
#include "platform/win32/timer.h"
#include "testing/many_lines_drawing.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/ui_registry.h"

namespace {

using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::win32::NativeWindowId;

// A stand-in for the main window behind the dialog: a caption, a tab row and a page.
constexpr char kMain[] = R"(<SOUI title="VelmoraCAD看图" size="1000,620"><root layout="vbox" colorBkgnd="#f4f6f9">
    <window width="-2" height="44" colorBkgnd="#2b3a55" padding="16,0,16,0" layout="hbox">
      <text text="VelmoraCAD看图" colorText="#ffffff" font="size:15,bold:1" layout_gravity="center"/>
    </window>
    <window width="-2" height="34" colorBkgnd="#e3e8f0"/>
    <window width="-2" weight="1" colorBkgnd="#ffffff"/>
  </root></SOUI>)";

struct Shot {
    Pixels pixels;
    RECT rect{};
    std::size_t open_when_taken = 0;
};
Shot* g_shot = nullptr;

// Every few milliseconds while the batch runs: once two drawings of the three are open and the
// dialog, the top window, has painted, it is photographed.
void Photograph(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_shot || !g_shot->pixels.empty()) return;
    const std::size_t open = CBllMain::Instance()->GetOpenList().Count();
    HWND top = UiRegistry::Instance().GetTopWindow();
    if (open != 2 || !top || top == UiRegistry::Instance().GetMainWnd()) return;
    Pixels pixels = CaptureWindow(NativeWindowId(top));
    if (pixels.DistinctColours(2) < 2) return;  // not painted yet
    g_shot->pixels = pixels;
    GetWindowRect(top, &g_shot->rect);
    g_shot->open_when_taken = open;
}

class OpeningOnTheDesktop : public ::testing::TestWithParam<UINT> {};

TEST_P(OpeningOnTheDesktop, TheProgressDialogCountsTheDrawingsOverTheMainWindow) {
    velmora::testing::XDesktop desktop;
    if (!velmora::win32::HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    const UINT dpi = GetParam();
    velmora::win32::SetMonitors({{RECT{0, 0, 2560, 1600}, RECT{0, 0, 2560, 1560}, dpi, true}});
    velmora::testing::TempEnvironment env;
    CoInitializeEx(nullptr, 0);

    SOUI::SApplication app(L"VelmoraClass");
    const ViewerResourceSource source;
    ASSERT_TRUE(AddSystemResources(app, source)) << W2Utf8(app.LastError());
    ASSERT_TRUE(AddMainResources(app, source)) << W2Utf8(app.LastError());
    SOUI::RegisterViewerControls(app);
    auto stand_in = std::make_unique<SOUI::SResProviderEmbedded>();
    std::wstring error;
    ASSERT_TRUE(stand_in->Init({{"uires.idx", "<resource><LAYOUT><file name=\"stand_in_main\" path=\"main.xml\"/>"
                                              "</LAYOUT></resource>"},
                                {"main.xml", kMain}},
                               error));
    app.AddResProvider(std::move(stand_in));

    SOUI::SHostWnd main(L"LAYOUT:stand_in_main");
    ASSERT_TRUE(main.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 40, 40, 0, 0)) << W2Utf8(app.LastError());
    UiRegistry::Instance().AddOwnerWindow(main.GetHwnd(), true);
    UiRegistry::Instance().SetMainWnd(main.GetHwnd());
    Pixels plain;
    ASSERT_TRUE(velmora::win32::testing::PumpUntil([&] {
        return !(plain = CaptureWindow(NativeWindowId(main.GetHwnd()))).empty() && plain.At(plain.width / 2, 10) == 0xFF2B3A55u;
    }));

    // Results are taken as they come, so the batch is half-way for as long as its last drawing
    // takes to read: a long drawing, written here, keeps it there for the photograph.
    const auto corpus = velmora::testing::SamplesDir("corpus");
    const std::filesystem::path slow = env.tempDir() / "many_lines.dxf";
    std::filesystem::create_directories(slow.parent_path());
    velmora::testing::WriteManyLinesDxf(slow, 200000);
    const std::vector<std::wstring> drawings = {WidePath(corpus / "example_2000.dwg"),
                                                WidePath(corpus / "example_2013.dxf"), WidePath(slow)};
    CBllMain* bll = CBllMain::Instance();
    g_OdaMgr.Init();
    Shot shot;
    g_shot = &shot;
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, Photograph);
    EXPECT_EQ(bll->OpenDroppedFiles(drawings), 0);
    KillTimer(nullptr, timer);
    g_shot = nullptr;

    EXPECT_EQ(bll->GetOpenList().Count(), 3u);
    ASSERT_FALSE(shot.pixels.empty()) << "the dialog was never seen half-way";
    RECT main_rect;
    GetWindowRect(main.GetHwnd(), &main_rect);
    // Centred over the main window, as wide as its text, and painted white inside its shadow.
    EXPECT_NEAR((shot.rect.left + shot.rect.right) / 2, (main_rect.left + main_rect.right) / 2, 2);
    EXPECT_NEAR((shot.rect.top + shot.rect.bottom) / 2, (main_rect.top + main_rect.bottom) / 2, 2);
    EXPECT_EQ(shot.rect.bottom - shot.rect.top, static_cast<LONG>(60 * dpi / 96));
    EXPECT_EQ(shot.pixels.At(shot.pixels.width / 2, shot.pixels.height / 2) | 0xFF000000u, 0xFFFFFFFFu);

    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        Pixels backdrop{static_cast<int>(main_rect.right + 40), static_cast<int>(main_rect.bottom + 40),
                        std::vector<std::uint32_t>(static_cast<std::size_t>(main_rect.right + 40) * (main_rect.bottom + 40),
                                                   0xFFD8DCE2)};
        Pixels screen = plain.Over(backdrop, main_rect.left, main_rect.top);
        screen = shot.pixels.Over(screen, shot.rect.left, shot.rect.top);
        EXPECT_TRUE(screen.SavePng(std::string(folder) + "/controller-opening-" + std::to_string(dpi * 100 / 96) + ".png"));
        EXPECT_TRUE(shot.pixels.SavePng(std::string(folder) + "/controller-progress-" + std::to_string(dpi * 100 / 96) +
                                        ".png"));
    }

    DeleteBllMain();
    g_OdaMgr.Uninit();
    UiRegistry::Instance().RemoveOwnerWindow(main.GetHwnd());
    UiRegistry::Instance().SetMainWnd(nullptr);
    main.DestroyWindow();
    velmora::win32::SetMonitors({});
    CoUninitialize();
}

INSTANTIATE_TEST_SUITE_P(Scales, OpeningOnTheDesktop, ::testing::Values(96u, 192u));

}  // namespace
