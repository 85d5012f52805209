// The conversion window on the desktop at 100 % and 200 %: each of the five pages with files in
// its list, and the CAD to PDF page while its rows convert.

#include <gtest/gtest.h>

#include <cstdlib>

#include "convert/cnv_dialog_prompts.h"
#include "convert/dlg_convert.h"
#include "convert/model_test_support.h"
#include "convert/testing/convert_app.h"
#include "platform/soui/render_target.h"
#include "platform/win32/display.h"
#include "platform/win32/window.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"
#include "ui/framework/ui_registry.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::Pixels;

fs::path ShotFolder() {
    const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR");
    return folder ? fs::path(folder) : fs::path(::testing::TempDir());
}

class ConvertWindowOnTheDesktop : public convert_test::ModelTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !desktop_.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        ModelTest::SetUp();
        ASSERT_TRUE(kit_.ok) << W2Utf8(kit_.error);
        window_ = std::make_unique<SOUI::SDlgConvert>(prompts_);
        ASSERT_TRUE(window_->Create()) << W2Utf8(kit_.app.LastError());
        if (GetParam() != 100) {
            // As a move to a monitor of that scale: the window and everything in it grow.
            window_->SetHostScale(GetParam());
            SetWindowPos(window_->GetHwnd(), nullptr, 0, 0, 974 * GetParam() / 100, 614 * GetParam() / 100,
                         SWP_NOMOVE | SWP_NOZORDER);
        }
        for (int mode = 0; mode <= 4; ++mode) window_->Model(mode)->Options().outDir = OutDir();
        window_->ShowNear(nullptr);
    }
    void TearDown() override {
        window_.reset();
        if (desktop_.connected() && std::getenv("DISPLAY")) ModelTest::TearDown();
    }
    // Runs the loop for a while, so that layout, paint and the refresh timer happen.
    static void Settle(int milliseconds) {
        const DWORD end = GetTickCount() + DWORD(milliseconds);
        const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
        MSG msg;
        while (GetTickCount() < end && GetMessageW(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        KillTimer(nullptr, tick);
    }
    // The window as the desktop shows it; a window larger than the desktop's screen (200 % on
    // a small virtual screen) is drawn by the kit into a picture of its own size instead.
    SOUI::CSize Shot(const std::string& name) {
        Settle(300);
        const std::string file = (ShotFolder() / ("convert-" + name + "-" + std::to_string(GetParam()) + ".png")).string();
        const Pixels shot = velmora::testing::CaptureWindow(velmora::win32::NativeWindowId(window_->GetHwnd()));
        if (!shot.empty()) {
            shot.SavePng(file);
            return SOUI::CSize(shot.width, shot.height);
        }
        RECT client{};
        GetClientRect(window_->GetHwnd(), &client);
        SOUI::SOffscreen picture(client.right, client.bottom);
        window_->UpdateLayout();
        window_->RenderTo(picture.target(), SOUI::CRect(0, 0, client.right, client.bottom));
        picture.SavePng(file);
        return SOUI::CSize(client.right, client.bottom);
    }
    void Add(int mode, const std::vector<std::wstring>& paths) {
        window_->SwitchMode(mode);
        window_->Model(mode)->AddFiles(paths);
    }

    velmora::testing::XDesktop desktop_;
    convert_test::ConvertApp kit_;
    std::unique_ptr<SOUI::SDlgConvert> window_;
};

TEST_P(ConvertWindowOnTheDesktop, ShowsEachPageWithItsFilesAndTheRowsProgress) {
    // The placeholder of an empty list, with the pointer over another mode's button.
    const SOUI::CRect other = window_->FindChildByName(L"btn_cad2bmp")->GetWindowRect();
    PostMessageW(window_->GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM((other.left + other.right) / 2, (other.top + other.bottom) / 2));
    Shot("empty");
    const auto drawings = Drawings({"一层平面图.dxf", "structure-details-level-02-revision-C-final-approved.dxf",
                                    "site.rev2.dxf", "gone.dxf"});
    Add(kCnvCad2Image, drawings);
    fs::remove(W2Utf8(drawings[3]));
    window_->Model(kCnvCad2Image)->StartOrStopAll();
    PumpUntil([&] { return !window_->Model(kCnvCad2Image)->IsRunning(); });
    Add(kCnvPdf2Cad, {Sample("convert/five_pages.pdf"), Sample("convert/plan.PDF")});
    Add(kCnvCad2CadVersion, {drawings[0], drawings[1]});
    Add(kCnvCad2CadFormat, {drawings[2]});

    // Drawings large enough that the screenshot finds the first row converting.
    const fs::path made = env_.tempDir() / "big.dxf";
    velmora::testing::RunCommand({"/usr/bin/python3", (velmora::testing::SourceTree() / "bench/drawing_bench/make_big_dxf.py").string(),
                                  "20000", made.string()});
    std::vector<std::wstring> big;
    for (int i = 1; i <= 3; ++i) {
        const fs::path path = env_.tempDir() / "in" / ("总平面图-" + std::to_string(i) + ".dxf");
        fs::copy_file(made, path);
        big.push_back(Utf82W(path.string()));
    }
    Add(kCnvCad2Pdf, big);

    const struct {
        int mode;
        const char* name;
    } pages[] = {{kCnvCad2Pdf, "cad2pdf"}, {kCnvCad2Image, "cad2bmp"}, {kCnvPdf2Cad, "pdf2cad"},
                 {kCnvCad2CadVersion, "cad2ver"}, {kCnvCad2CadFormat, "cad2cad"}};
    for (const auto& page : pages) {
        window_->SwitchMode(page.mode);
        const SOUI::CSize shot = Shot(page.name);
        EXPECT_EQ(shot.cx, 974 * GetParam() / 100);
        EXPECT_EQ(shot.cy, 614 * GetParam() / 100);
    }

    // Mid-conversion: the first row is past its open, the others wait their turn.
    window_->SwitchMode(kCnvCad2Pdf);
    CMdlCnv& model = *window_->Model(kCnvCad2Pdf);
    model.StartOrStopAll();
    PumpUntil([&] { return model.List().Rows().At(0)->progress->load() >= 50; });
    EXPECT_EQ(model.List().Rows().At(2)->state, kRowConverting);
    Shot("converting");
    PumpUntil([&] { return !model.IsRunning(); });
    Shot("converted");
    EXPECT_EQ(prompts_->finished, 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, ConvertWindowOnTheDesktop, ::testing::Values(100, 200));

}  // namespace

namespace {

// The notice at the end of a batch opens centred over the conversion window that owns it, not
// in the screen's corner.
HWND g_finished = nullptr;
RECT g_finishedRect{};
Pixels g_finishedScreen;

void TakeFinishedNotice(HWND, UINT, UINT_PTR, DWORD) {
    if (g_finished) return;
    const HWND top = UiRegistry::Instance().GetTopWindow();
    if (!top || top == GetDesktopWindow() || !IsWindowVisible(top)) return;
    static int ticks = 0;
    if (++ticks < 10) return;  // a few rounds of the loop for layout and paint
    g_finished = top;
    ::GetWindowRect(top, &g_finishedRect);
    RECT all{};
    ::GetWindowRect(GetDesktopWindow(), &all);
    g_finishedScreen = velmora::testing::CaptureScreen(0, 0, all.right, all.bottom);
    PostMessageW(top, WM_CLOSE, 0, 0);
}

TEST(ConvertFinishedNotice, OpensCentredOverItsOwnerWindow) {
    velmora::testing::XDesktop desktop;
    if (!std::getenv("DISPLAY") || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    convert_test::ConvertApp kit;
    ASSERT_TRUE(kit.ok) << W2Utf8(kit.error);
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"ConvertNoticeOwner";
    RegisterClassExW(&windowClass);
    const HWND owner = CreateWindowExW(0, L"ConvertNoticeOwner", L"CAD转换", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300,
                                       260, 974, 614, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);

    const UINT_PTR timer = SetTimer(nullptr, 0, 20, TakeFinishedNotice);
    // The longer of its lines: a batch whose last row was stopped.
    CnvBatchSummary stopped;
    stopped.succeeded = 2;
    stopped.stopped = 1;
    EXPECT_FALSE(MakeCnvDialogPrompts()->ShowFinished(owner, stopped));  // closed: the folder is not opened
    KillTimer(nullptr, timer);
    ASSERT_TRUE(g_finished) << "the notice never showed";
    g_finishedScreen.SavePng((ShotFolder() / "convert-finished-over-owner.png").string());

    RECT placed{};
    ::GetWindowRect(owner, &placed);
    DestroyWindow(owner);
    EXPECT_GT(g_finishedRect.right - g_finishedRect.left, 0);
    EXPECT_NEAR((g_finishedRect.left + g_finishedRect.right) / 2, (placed.left + placed.right) / 2, 2);
    EXPECT_NEAR((g_finishedRect.top + g_finishedRect.bottom) / 2, (placed.top + placed.bottom) / 2, 2);
}

}  // namespace
