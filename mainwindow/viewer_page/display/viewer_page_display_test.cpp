// The viewer page on the desktop as a user works in it: a corpus drawing shown, a line marked
// up, undone and redone, another layout shown, the drawing exported as PNG and PDF; with
// pictures of the page, of the toolbar while the command waits and of the prompt.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/controller/open_drawing_list.h"
#include "drawing/cad_view.h"
#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"
#include "mainwindow/viewer_page/dlg_option_dimscale.h"
#include "mainwindow/viewer_page/testing/page_window.h"
#include "mainwindow/viewer_page/viewer_command.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/win32/com.h"
#include "platform/win32/file_dialog.h"
#include "platform/soui/menu_ex.h"
#include "platform/win32/monitor.h"
#include "platform/win32/test_window.h"
#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"
#include "testing/x_desktop.h"
#include "testing/window_pixels.h"
#include "ui/framework/ui_registry.h"

namespace {

namespace fs = std::filesystem;
using namespace ViewerCommandId;
using velmora::testing::Pixels;

fs::path ShotFolder() {
    const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR");
    return folder ? fs::path(folder) : fs::path(::testing::TempDir());
}

class ViewerPageDisplayTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        g_OdaMgr.Init();
        CoInitializeEx(nullptr, 0);
        // The desktop's monitor at the scale of the run: dialogs take their scale from it.
        velmora::win32::SetMonitors({velmora::win32::MonitorLayout{RECT{0, 0, 1400, 1000}, RECT{0, 0, 1400, 1000},
                                                                   UINT(96 * GetParam() / 100), true}});
        window = std::make_unique<PageWindow>(1100, 700, Utf82W(env.tempDir().string()) + L"/");
        std::wstring error;
        ASSERT_TRUE(window->Create(error)) << W2Utf8(error);
        if (GetParam() != 100) window->Frame().SetHostScale(GetParam());
        ASSERT_TRUE(window->Open(Utf82W((velmora::testing::SamplesDir() / "corpus/example_2000.dwg").string()), error))
            << W2Utf8(error);
        PageWindow::Settle(400);
        steps = velmora::win32::testing::CreateTestWindow(&stepProcedure);
    }
    void TearDown() override {
        if (steps) DestroyWindow(steps);
        window.reset();
        velmora::win32::SetMonitors({});
        CoUninitialize();
        g_OdaMgr.Uninit();
    }
    // Runs the step from the loop that is running then (a command's nested loop included).
    void Later(std::function<void()> step) {
        pending.push_back(std::move(step));
        PostMessageW(steps, WM_APP + 3, 0, 0);
    }
    Pixels Shot(const std::string& name) {
        PageWindow::Settle(300);
        const Pixels shot = velmora::testing::CaptureWindow(velmora::win32::NativeWindowId(window->Hwnd()));
        shot.SavePng((ShotFolder() / (name + "-" + std::to_string(GetParam()) + ".png")).string());
        return shot;
    }
    int ModelEntities() {
        OdDbDatabasePtr db = window->Console().GetCadData()->GetDatabase();
        OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().safeOpenObject().get());
        int count = 0;
        for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) ++count;
        return count;
    }
    SOUI::SWindow* Element(const wchar_t* name) { return window->Frame().FindChildByName(name); }

    velmora::testing::TempEnvironment env;
    std::unique_ptr<PageWindow> window;
    std::deque<std::function<void()>> pending;
    velmora::win32::testing::Procedure stepProcedure = [this](HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        if (message != WM_APP + 3) return DefWindowProcW(hwnd, message, w, l);
        auto step = std::move(pending.front());
        pending.pop_front();
        step();
        return LRESULT(0);
    };
    HWND steps = nullptr;
};

TEST_P(ViewerPageDisplayTest, MarkupUndoLayoutAndExportOnTheDesktop) {
    const Pixels page = Shot("viewer-page");
    ASSERT_GT(page.width, 0);
    // The drawing's first showing was reported once, with its time.
    EXPECT_EQ(window->Host().rendered, std::vector<CCadConsole*>{&window->Console()});
    const int before = ModelEntities();

    // A line: the toolbar and the prompt while the command waits, then the two picks.
    CCadView* view = window->View();
    ASSERT_NE(view, nullptr);
    RECT client{};
    GetClientRect(view->GetHwnd(), &client);
    const int cx = client.right / 2, cy = client.bottom / 2;
    bool saveDisabled = false, lineChecked = false;
    velmora::testing::XDesktop desktop;
    // Where the prompt belongs: centred over the drawing area, top edges aligned.
    const auto expectedPrompt = [&](int promptWidth) {
        const SOUI::CRect tabs = window->Page().GetTabCtrl()->GetWindowRect();
        POINT corner{tabs.left, tabs.top};
        ClientToScreen(window->Hwnd(), &corner);
        return POINT{corner.x + (tabs.Width() - promptWidth) / 2, corner.y};
    };
    velmora::testing::ScreenRect promptBefore, promptAfter;
    POINT expectedBefore{}, expectedAfter{};
    std::wstring promptText;
    Later([&] {
        Shot("viewer-page-command");
        SDlgDrawDsc* prompt = window->Page().GetPrompt();
        ASSERT_NE(prompt, nullptr);
        promptText = prompt->GetText();
        const unsigned long promptId = velmora::win32::NativeWindowId(prompt->GetHwnd());
        PageWindow::Settle(200);
        promptBefore = desktop.Geometry(promptId);
        expectedBefore = expectedPrompt(promptBefore.width);
        // The user moves the window and makes it narrower.
        RECT frame{};
        GetWindowRect(window->Hwnd(), &frame);
        MoveWindow(window->Hwnd(), frame.left + 120, frame.top + 70, frame.right - frame.left - 100,
                   frame.bottom - frame.top, TRUE);
        PageWindow::Settle(400);
        promptAfter = desktop.Geometry(promptId);
        expectedAfter = expectedPrompt(promptAfter.width);
        RECT moved{};
        GetWindowRect(window->Hwnd(), &moved);
        // The prompt is translucent: without a compositor it is laid over the screen's picture.
        const Pixels screen = velmora::testing::CaptureScreen(0, 0, moved.right + 40, moved.bottom + 40);
        const Pixels popup = velmora::testing::CaptureWindow(promptId);
        popup.Over(screen, promptAfter.x, promptAfter.y)
            .SavePng((ShotFolder() / ("viewer-page-prompt-moved-" + std::to_string(GetParam()) + ".png")).string());
        saveDisabled = Element(L"btn_func_file_save")->IsDisabled();
        lineChecked = Element(L"btn_func_section")->IsChecked();
        PostMessageW(view->GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx - 150, cy + 80));
        PostMessageW(view->GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(cx - 150, cy + 80));
        PostMessageW(view->GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(cx + 150, cy - 60));
        Later([&] {
            Shot("viewer-page-rubber-band");
            PostMessageW(view->GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx + 150, cy - 60));
            PostMessageW(view->GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(cx + 150, cy - 60));
        });
    });
    window->Module().ExecuteCommand(kSingleLine, 0);
    EXPECT_EQ(promptText, L"线段：点击左键指定线段的起点（按Esc键退出）");
    EXPECT_GT(promptBefore.width, 0);
    EXPECT_EQ(promptBefore.x, expectedBefore.x);
    EXPECT_EQ(promptBefore.y, expectedBefore.y);
    EXPECT_EQ(promptAfter.x, expectedAfter.x);
    EXPECT_EQ(promptAfter.y, expectedAfter.y);
    EXPECT_NE(expectedAfter.y, expectedBefore.y);
    EXPECT_TRUE(saveDisabled);
    EXPECT_TRUE(lineChecked);
    EXPECT_EQ(ModelEntities(), before + 1);
    EXPECT_FALSE(Element(L"btn_func_file_save")->IsDisabled());
    EXPECT_FALSE(Element(L"btn_func_section")->IsChecked());
    EXPECT_TRUE(Element(L"btn_func_translation")->IsChecked());
    EXPECT_FALSE(Element(L"btn_func_revoke")->IsDisabled());
    Shot("viewer-page-markup");

    window->Module().ExecuteCommand(kUndo, 0);
    EXPECT_EQ(ModelEntities(), before);
    EXPECT_FALSE(Element(L"btn_func_redo")->IsDisabled());
    window->Module().ExecuteCommand(kRedo, 0);
    EXPECT_EQ(ModelEntities(), before + 1);

    // PNG and PDF of what the page shows, named as typed, checked by file(1) and pdfinfo.
    const auto previous = velmora::win32::SetFileDialogResponder([&](const velmora::win32::FileDialogRequest& request) {
        const bool pdf = request.types.size() == 1;
        return std::optional(velmora::win32::FileDialogAnswer{{(env.tempDir() / (pdf ? "plan" : "plan.PNG")).wstring()}, 1});
    });
    window->Module().SaveImage();
    window->Module().ExportPdf();
    velmora::win32::SetFileDialogResponder(previous);
    EXPECT_EQ(window->Host().toasts, (std::vector<std::wstring>{L"保存成功！", L"保存成功！"}));
    const auto png = velmora::testing::RunCommand({"file", "--brief", (env.tempDir() / "plan.PNG").string()}).output;
    EXPECT_NE(png.find("PNG image data"), std::string::npos) << png;
    const auto pdf = velmora::testing::RunCommand({"pdfinfo", (env.tempDir() / "plan.pdf").string()}).output;
    EXPECT_NE(pdf.find("Pages:"), std::string::npos) << pdf;

    // The layout buttons: 模型, 布局1, 布局2, the active one checked; then Layout1.
    SOUI::SWindow* papers = Element(L"wnd_paper_container");
    ASSERT_EQ(papers->GetChildrenCount(), 3u);
    EXPECT_EQ(papers->GetChild(1)->GetWindowText(), L"布局1");
    EXPECT_TRUE(papers->GetChild(0)->IsChecked());
    papers->GetChild(1)->FireCommand();
    EXPECT_EQ(window->Console().GetCadData()->GetActiveLayoutName(), L"Layout1");
    EXPECT_TRUE(papers->GetChild(1)->IsChecked());
    EXPECT_FALSE(papers->GetChild(0)->IsChecked());

    // A second drawing gets a page of its own; its paper layout shows its viewports.
    std::wstring error;
    ASSERT_TRUE(window->Open(Utf82W((velmora::testing::SamplesDir() / "dxf/viewports.dxf").string()), error))
        << W2Utf8(error);
    ASSERT_EQ(papers->GetChildrenCount(), 2u);
    EXPECT_EQ(papers->GetChild(1)->GetWindowText(), L"布局1");
    papers->GetChild(1)->FireCommand();
    EXPECT_EQ(window->Console().GetCadData()->GetActiveLayoutName(), L"Layout1");
    const Pixels layout = Shot("viewer-page-layout");
    window->SetCurrent(0);
    EXPECT_TRUE(papers->GetChild(1)->IsChecked());  // the first drawing's Layout1 again
    EXPECT_EQ(papers->GetChildrenCount(), 3u);
}

// The picture export's name, typed without its extension, leads to an existing file: the
// desktop's question names that file over the page; "否" keeps it (the save dialog opens again,
// here cancelled), "是" replaces it.
TEST_P(ViewerPageDisplayTest, TheReplaceQuestionOnTheDesktop) {
    UiRegistry::Instance().SetMainWnd(window->Hwnd());
    velmora::testing::XDesktop desktop;
    ASSERT_TRUE(desktop.connected());
    const fs::path existing = env.tempDir() / "plan.png";
    std::ofstream(existing) << "kept";
    std::deque<std::optional<velmora::win32::FileDialogAnswer>> answers;
    const auto previous = velmora::win32::SetFileDialogResponder([&](const velmora::win32::FileDialogRequest&) {
        auto next = answers.front();
        answers.pop_front();
        return next;
    });
    static std::function<void()> tick;
    int shown = 0;
    for (const bool replace : {false, true}) {
        answers = {velmora::win32::FileDialogAnswer{{(env.tempDir() / "plan").wstring()}, 1}, std::nullopt};
        bool answered = false;
        tick = [&] {
            const unsigned long box = desktop.ShownWindowTitled("确认另存为");
            if (!box || answered || ++shown % 4 != 0) return;  // drawn by the fourth tick
            if (!replace) {
                const auto where = desktop.Geometry(box);
                velmora::testing::CaptureScreen(0, 0, std::max(1100, where.x + where.width + 40),
                                                std::max(700, where.y + where.height + 40))
                    .SavePng((ShotFolder() / ("replace-question-" + std::to_string(GetParam()) + ".png")).string());
            }
            answered = true;
            if (replace) {
                desktop.Key(XK_Alt_L, true);
                desktop.Key(XK_y, true);
                desktop.Key(XK_y, false);
                desktop.Key(XK_Alt_L, false);
            } else {
                desktop.Key(XK_Return, true);  // the default button: 否
                desktop.Key(XK_Return, false);
            }
        };
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { tick(); });
        window->Module().SaveImage();
        KillTimer(nullptr, timer);
        tick = nullptr;
        EXPECT_TRUE(answered);
        EXPECT_TRUE(answers.empty() == !replace) << replace;
        const auto kind = velmora::testing::RunCommand({"file", "--brief", existing.string()}).output;
        EXPECT_EQ(kind.find("PNG image data") != std::string::npos, replace) << kind;
    }
    velmora::win32::SetFileDialogResponder(previous);
    EXPECT_EQ(window->Host().toasts, std::vector<std::wstring>{L"保存成功！"});
    UiRegistry::Instance().SetMainWnd(nullptr);
}

// The page's scale dialog and file menu as the user sees them.
TEST_P(ViewerPageDisplayTest, ScaleDialogAndFileMenu) {
    UiRegistry::Instance().SetMainWnd(window->Hwnd());
    window->Host().recent = {L"/home/user/图纸/一层平面图.dwg", L"/home/user/图纸/site plan.dxf"};
    velmora::testing::ScreenRect dialogRect;
    Later([&] {
        PageWindow::Settle(300);
        const HWND dialog = UiRegistry::Instance().GetTopWindow();
        const unsigned long id = velmora::win32::NativeWindowId(dialog);
        velmora::testing::XDesktop desktop;
        dialogRect = desktop.Geometry(id);
        velmora::testing::CaptureWindow(id).SavePng(
            (ShotFolder() / ("viewer-page-scale-dialog-" + std::to_string(GetParam()) + ".png")).string());
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    double length = 2.5;
    EXPECT_NE(AskRealLength(length), 1);
    EXPECT_EQ(length, 2.5);  // closed: the length stays the measured one
    // at the main window's scale, whatever the monitor reports
    EXPECT_GT(dialogRect.width, 300 * GetParam() / 100);
    EXPECT_LT(dialogRect.width, 400 * GetParam() / 100);

    // The user points at "最近打开" and picks the second file of its list.
    velmora::testing::XDesktop desktop;
    const int scale = GetParam();
    const auto dp = [scale](int length) { return length * scale / 100; };
    const SOUI::CRect button = Element(L"btn_func_file")->GetWindowRect();
    POINT menu{button.left - dp(10), button.bottom};
    ClientToScreen(window->Hwnd(), &menu);
    const int recentTop = menu.y + dp(2 + 32);  // the menu's edge, then the first item
    Later([&] {
        PageWindow::Settle(300);
        desktop.MovePointer(menu.x + dp(100), recentTop + dp(16));
        Later([&] {
            PageWindow::Settle(300);
            RECT frame{};
            GetWindowRect(window->Hwnd(), &frame);
            velmora::testing::CaptureScreen(frame.left, frame.top, dp(600), dp(400))
                .SavePng((ShotFolder() / ("viewer-page-file-menu-" + std::to_string(scale) + ".png")).string());
            // the sub-menu beside the item: its title, a line, then the list's rows
            desktop.MovePointer(menu.x + dp(200 + 100), recentTop + dp(2 + 28 + 7 + 28 + 14));
            desktop.Click(1);
        });
    });
    Element(L"btn_func_file")->FireCommand();
    EXPECT_FALSE(Element(L"btn_func_file")->IsChecked());
    EXPECT_EQ(window->Host().opened, std::vector<std::wstring>{L"/home/user/图纸/site plan.dxf"});
}

// A drawing with Tangent objects: the tip offers the conversion over the drawing's centre, the
// progress shows while it runs, and the toolbar waits meanwhile.
TEST_P(ViewerPageDisplayTest, TangentTipAndProgress) {
    COpenendStatus status;
    status.needs_tangent = true;
    status.open_done = false;  // still opening: no tip yet
    status.progress = std::make_shared<std::atomic<int>>(40);
    int cancels = 0;
    status.cancel = [&] { ++cancels; };
    window->Host().status = &status;
    window->Module().Refresh();
    SDlgTipTengent* tip = window->Page().GetTangentTip();
    SDlgConverting* progress = window->Page().GetTangentProgress();
    ASSERT_TRUE(tip && progress);
    EXPECT_FALSE(IsWindowVisible(tip->GetHwnd()));

    status.open_done = true;
    window->Module().Refresh();
    EXPECT_TRUE(IsWindowVisible(tip->GetHwnd()));
    EXPECT_TRUE(Element(L"wnd_function_banner")->IsDisabled());
    const auto overlay = [&](SOUI::SDlgFollow& popup, const std::string& name) {
        PageWindow::Settle(600);
        RECT frame{}, at{};
        GetWindowRect(window->Hwnd(), &frame);
        GetWindowRect(popup.GetHwnd(), &at);
        const Pixels screen = velmora::testing::CaptureScreen(frame.left, frame.top, frame.right - frame.left,
                                                              frame.bottom - frame.top);
        velmora::testing::CaptureWindow(velmora::win32::NativeWindowId(popup.GetHwnd()))
            .Over(screen, at.left - frame.left, at.top - frame.top)
            .SavePng((ShotFolder() / (name + "-" + std::to_string(GetParam()) + ".png")).string());
        // centred over the drawing area
        const SOUI::CRect tabs = window->Page().GetTabCtrl()->GetWindowRect();
        POINT centre{(tabs.left + tabs.right) / 2, (tabs.top + tabs.bottom) / 2};
        ClientToScreen(window->Hwnd(), &centre);
        EXPECT_LE(std::abs((at.left + at.right) / 2 - centre.x), 1) << name;
        EXPECT_LE(std::abs((at.top + at.bottom) / 2 - centre.y), 1) << name;
    };
    overlay(*tip, "viewer-page-tangent-tip");
    tip->FindChildByID(IDOK)->FireCommand();
    EXPECT_EQ(window->Host().conversions, 1);
    EXPECT_FALSE(IsWindowVisible(tip->GetHwnd()));

    status.needs_tangent = false;
    status.tangent_state = kTangentConverting;
    window->Module().Refresh();
    EXPECT_TRUE(IsWindowVisible(progress->GetHwnd()));
    overlay(*progress, "viewer-page-tangent-progress");
    SendMessageW(progress->GetHwnd(), WM_CLOSE, 0, 0);  // Alt+F4 cancels, the popup stays
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(IsWindow(progress->GetHwnd()));

    status.tangent_state = kTangentFailed;
    window->Module().Refresh();
    EXPECT_FALSE(IsWindowVisible(progress->GetHwnd()));
    EXPECT_FALSE(IsWindowVisible(tip->GetHwnd()));
    EXPECT_FALSE(Element(L"wnd_function_banner")->IsDisabled());
    window->Host().status = nullptr;
}

// The zoom button repeats the last zoom choice, which the button next to it names.
TEST_P(ViewerPageDisplayTest, TheZoomButtonRepeatsTheLastChoice) {
    CCadView* view = window->View();
    ASSERT_NE(view, nullptr);
    const auto width = [&] { return view->ScreenToWorld(POINT{200, 0}).x - view->ScreenToWorld(POINT{0, 0}).x; };
    const double fitted = width();
    window->Module().ExecuteCommand(kZoomIn, 0);
    EXPECT_EQ(Element(L"btn_scale_popup")->GetWindowText(), L"放大");
    Element(L"btn_func_scale_view")->FireCommand();
    EXPECT_NEAR(width(), fitted * 0.81, fitted * 1e-6);
    window->Module().ExecuteCommand(kZoomFit, 0);
    EXPECT_EQ(Element(L"btn_scale_popup")->GetWindowText(), L"全图");
    const double extents = width();
    window->Module().ExecuteCommand(kZoomIn, 0);
    window->Module().ExecuteCommand(kZoomFit, 0);
    Element(L"btn_func_scale_view")->FireCommand();
    EXPECT_NEAR(width(), extents, extents * 1e-6);
}

// 全图 chosen from the zoom menu brings a view zoomed with the wheel to the whole drawing. The
// drawing's extents (as ezdxf measures its DXF twin) are far wider than the view it opens on: a
// block inserted at a scale of about 3257 spans them.
TEST_P(ViewerPageDisplayTest, WholeDrawingFromTheZoomMenuAfterTheWheel) {
    const OdGePoint3d extentsMin(-2680430.07, -1672547.18, 0), extentsMax(731426.88, 1094412.81, 0);
    CCadView* view = window->View();
    ASSERT_NE(view, nullptr);
    RECT client{};
    GetClientRect(view->GetHwnd(), &client);
    RECT place{};
    GetWindowRect(view->GetHwnd(), &place);
    for (int notch = 0; notch < 3; ++notch)
        SendMessageW(view->GetHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
                     MAKELPARAM(place.left + 40, place.top + 30));

    // The user clicks the menu's first row, 全图.
    velmora::testing::XDesktop desktop;
    const int scale = GetParam();
    const SOUI::CRect button = Element(L"btn_scale_popup")->GetWindowRect();
    POINT first{button.left - 5 + 40 * scale / 100, button.bottom + 6 + 15 * scale / 100};
    ClientToScreen(window->Hwnd(), &first);
    Later([&] {
        PageWindow::Settle(300);
        desktop.MovePointer(first.x, first.y);
        desktop.Click(1);
    });
    Element(L"btn_scale_popup")->FireCommand();
    EXPECT_EQ(window->Module().State().scale_type, kZoomFit);

    // The view shows the extents whole, and is not zoomed out far beyond them.
    const OdGePoint3d topLeft = view->ScreenToWorld(POINT{0, 0});
    const OdGePoint3d bottomRight = view->ScreenToWorld(POINT{client.right, client.bottom});
    EXPECT_LE(topLeft.x, extentsMin.x);
    EXPECT_GE(bottomRight.x, extentsMax.x);
    EXPECT_GE(topLeft.y, extentsMax.y);
    EXPECT_LE(bottomRight.y, extentsMin.y);
    const double fillX = (extentsMax.x - extentsMin.x) / (bottomRight.x - topLeft.x);
    const double fillY = (extentsMax.y - extentsMin.y) / (topLeft.y - bottomRight.y);
    EXPECT_GT(std::max(fillX, fillY), 0.5) << fillX << " " << fillY;
}

// Paper layouts lie on their sheets (testdata dxf/paper_sheets.dxf): the drawing opens on its
// empty sheet "Empty", shown whole, white on the black background with its shadow; "Content"
// shows its colour-7 frame and text dark on its sheet; the model shows no sheet.
TEST_P(ViewerPageDisplayTest, PaperLayoutsLieOnTheirSheets) {
    std::wstring error;
    ASSERT_TRUE(window->Open(Utf82W((velmora::testing::SamplesDir() / "dxf/paper_sheets.dxf").string()), error))
        << W2Utf8(error);
    PageWindow::Settle(400);
    SOUI::SWindow* papers = Element(L"wnd_paper_container");
    ASSERT_EQ(papers->GetChildrenCount(), 3u);
    EXPECT_TRUE(papers->GetChild(1)->IsChecked());
    CCadView* view = window->View();
    ASSERT_NE(view, nullptr);
    // what the shot shows of the view: white (the sheet) and dark pixels, and the view's corners
    struct Seen {
        long white = 0, dark = 0, area = 0;
        std::uint32_t corner = 0;
    };
    const auto seen = [&](const Pixels& shot) {
        RECT place{}, page{};
        GetWindowRect(view->GetHwnd(), &place);
        GetWindowRect(window->Hwnd(), &page);
        Seen out;
        const int left = std::max(0, int(place.left - page.left)), top = std::max(0, int(place.top - page.top));
        const int right = std::min(shot.width, int(place.right - page.left));
        const int bottom = std::min(shot.height, int(place.bottom - page.top));
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const std::uint32_t p = shot.At(x, y);
                const int r = Pixels::Red(p), g = Pixels::Green(p), b = Pixels::Blue(p);
                out.white += r > 240 && g > 240 && b > 240;
                out.dark += r < 100 && g < 100 && b < 100;
                ++out.area;
            }
        if (right > left && bottom > top) out.corner = shot.At(left + 1, top + 1) & 0xFFFFFF;
        return out;
    };
    const Seen empty = seen(Shot("paper-layout-empty"));
    ASSERT_GT(empty.area, 0);
    EXPECT_GT(empty.white, empty.area / 4) << "the empty layout shows no sheet";
    EXPECT_GT(empty.dark, empty.area / 20) << "the background does not show round the sheet";
    EXPECT_EQ(empty.corner, 0u);

    papers->GetChild(2)->FireCommand();
    EXPECT_EQ(window->Console().GetCadData()->GetActiveLayoutName(), L"Content");
    const Seen content = seen(Shot("paper-layout-content"));
    EXPECT_GT(content.white, content.area / 4) << "the layout with content shows no sheet";

    papers->GetChild(0)->FireCommand();
    const Seen model = seen(Shot("paper-layout-model"));
    EXPECT_LT(model.white, model.area / 20) << "the model shows a sheet";
}

INSTANTIATE_TEST_SUITE_P(Scales, ViewerPageDisplayTest, ::testing::Values(100, 200));

}  // namespace
