#include "notifier/main_dlg.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "notifier/testing/file_text.h"
#include "notifier/testing/popup_kit.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/monitor.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::PopupKit;
using velmora::testing::TempEnvironment;
using velmora::win32::testing::PumpPending;

// The timer's request comes from its own thread.
bool PumpUntilGone(HWND hwnd) {
    for (int attempt = 0; attempt < 1000 && IsWindow(hwnd); ++attempt) {
        PumpPending();
        if (IsWindow(hwnd)) ::usleep(5000);
    }
    return !IsWindow(hwnd);
}

// A popup that a viewer installed as <root>/opt/Velmora/Velmora (the stub viewer) announces.
class Popup : public ::testing::Test {
protected:
    Popup() {
        fs::create_directories(environment.root() / "opt/Velmora");
        fs::copy_file(velmora::testing::ChildHelperPath(), viewer());
        ::setenv("VELMORA_STUB_VIEWER_LOG", (environment.root() / "viewer.log").c_str(), 1);
    }
    ~Popup() override { ::unsetenv("VELMORA_STUB_VIEWER_LOG"); }

    fs::path viewer() const { return environment.root() / "opt/Velmora/Velmora"; }
    std::vector<std::wstring> Options(const std::wstring& cadPath) const {
        return {L"-tr",      L"" VELMORA_SERVER_TIP_RESOURCES,
                L"-exepath", velmora::win32::Utf8ToWide(viewer().string()),
                L"-cadpath", cadPath};
    }
    // The counters the viewer's "config.ini" holds.
    std::wstring Counters() const {
        return velmora::testing::ReadUtf16File(environment.dataHome() / "Velmora/config.ini");
    }
    // The popup as the program shows it.
    void Show(CMainDlg& popup) {
        ASSERT_TRUE(popup.CreatePopup(nullptr)) << velmora::win32::WideToUtf8(SOUI::SApplication::Get().LastError());
        SendMessageW(popup.GetHwnd(), WM_INITDIALOG, 0, 0);
        PumpPending();
        popup.UpdateLayout();
    }

    TempEnvironment environment;
    velmora::win32::ScopedVirtualClock clock;
};

TEST_F(Popup, ShowsTheFileNameInTheCornerAboveEverythingWithoutTakingTheFocus) {
    PopupKit kit(Options(L"/home/u/图纸/总平面布置图（第三版，含给排水、暖通与电气专业会签意见）最终稿.dwg"));
    ASSERT_TRUE(kit.ok) << velmora::win32::WideToUtf8(kit.app.LastError());
    fs::create_directories(environment.dataHome() / "Velmora");
    {
        CMainDlg popup;
        Show(popup);
        const std::wstring shown = popup.FindChildByName(L"txt_filename")->GetWindowText();
        // Shortened in the middle, the end (where similar names differ) given the larger part.
        EXPECT_EQ(shown.rfind(L"总平面", 0), 0u) << velmora::win32::WideToUtf8(shown);
        EXPECT_NE(shown.find(L"..."), std::wstring::npos);
        EXPECT_EQ(shown.substr(shown.size() - 7), L"最终稿.dwg");
        EXPECT_EQ(popup.FindChildByName(L"txt_title")->GetWindowText(), L"VelmoraCAD看图-收到CAD文件");

        MONITORINFO monitor;
        GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
        RECT placed;
        GetWindowRect(popup.GetHwnd(), &placed);
        EXPECT_EQ(placed.right - placed.left, 385);
        EXPECT_EQ(placed.bottom - placed.top, 186);
        EXPECT_EQ(placed.right, monitor.rcWork.right + CMainDlg::kShadowBorder);
        EXPECT_EQ(placed.bottom, monitor.rcWork.bottom + CMainDlg::kShadowBorder);
        const LONG_PTR ex_style = GetWindowLongPtrW(popup.GetHwnd(), GWL_EXSTYLE);
        EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
        EXPECT_TRUE(ex_style & WS_EX_TOOLWINDOW);
        EXPECT_TRUE(ex_style & WS_EX_NOACTIVATE);
        EXPECT_TRUE(IsWindowVisible(popup.GetHwnd()));
        EXPECT_NE(GetActiveWindow(), popup.GetHwnd());
    }
    EXPECT_EQ(Counters(), L"");  // never closed: the file is made, nothing is counted
}

TEST_F(Popup, AtEveryScaleItIsPlacedInTheCornerOfTheWorkAreaAndSetUpOnce) {
    PopupKit kit(Options(L"/home/u/plan.dwg"));
    ASSERT_TRUE(kit.ok) << velmora::win32::WideToUtf8(kit.app.LastError());
    const RECT screen{0, 0, 1920, 1080}, work{0, 0, 1920, 1040};  // a panel along the bottom
    for (const UINT dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        velmora::win32::SetMonitors({{screen, work, dpi, true}});
        const int scale = static_cast<int>(dpi * 100 / 96), shadow = CMainDlg::kShadowBorder * scale / 100;
        CMainDlg popup;
        Show(popup);
        RECT placed;
        GetWindowRect(popup.GetHwnd(), &placed);
        EXPECT_EQ(placed.right - placed.left, 385 * scale / 100);
        EXPECT_EQ(placed.bottom - placed.top, 186 * scale / 100);
        EXPECT_EQ(placed.right, work.right + shadow);
        EXPECT_EQ(placed.bottom, work.bottom + shadow);

        SendMessageW(popup.GetHwnd(), WM_INITDIALOG, 0, 0);  // a second one changes nothing
        PumpPending();
        RECT again;
        GetWindowRect(popup.GetHwnd(), &again);
        EXPECT_EQ(again.left, placed.left);
        EXPECT_EQ(again.bottom, placed.bottom);
        EXPECT_TRUE(IsWindowVisible(popup.GetHwnd()));
    }
    velmora::win32::SetMonitors({});
}

TEST_F(Popup, TheHeadingComesFromTheCommandLineAndAFileNameNeedsAFolder) {
    std::vector<std::wstring> options = Options(L"plan.dwg");
    options.insert(options.end(), {L"-title", L"新文件 from the plotter"});
    PopupKit kit(options);
    ASSERT_TRUE(kit.ok);
    CMainDlg popup;
    Show(popup);
    EXPECT_EQ(popup.FindChildByName(L"txt_title")->GetWindowText(), L"新文件 from the plotter");
    EXPECT_EQ(popup.FindChildByName(L"txt_filename")->GetWindowText(), L"");
}

TEST_F(Popup, EachButtonClosesThePopupAndCountsItsReason) {
    const struct {
        const wchar_t* button;
        CloseReason reason;
        const wchar_t* counted;
        const char* viewer_started_with;
    } cases[] = {
        {L"btn_close", CloseReason::kClosed, L"Close_Popup=1", nullptr},
        {L"btn_openfile", CloseReason::kOpenedFile, L"Open_File=1", "previewcad "},
        {L"btn_com_set", CloseReason::kSettings, L"Common_Setting=1", "commonset "},
    };
    for (const auto& c : cases) {
        fs::remove_all(environment.dataHome() / "Velmora");
        fs::create_directories(environment.dataHome() / "Velmora");  // the viewer ran before
        fs::remove(environment.root() / "viewer.log");
        PopupKit kit(Options(L"/home/u/a.dwg"));
        ASSERT_TRUE(kit.ok);
        CloseReason reason = CloseReason::kNone;
        {
            CMainDlg popup;
            Show(popup);
            const HWND hwnd = popup.GetHwnd();
            PopupKit::Click(hwnd, *popup.FindChildByName(c.button));
            PumpPending();
            EXPECT_FALSE(IsWindow(hwnd)) << velmora::win32::WideToUtf8(c.button);
            reason = popup.GetCloseReason();
        }
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(Counters(), std::wstring(L"[TIPSERVER]\r\n") + c.counted + L"\r\n");
        if (c.viewer_started_with) {
            std::string line;
            for (int attempt = 0; attempt < 500 && line.empty(); ++attempt) {
                std::ifstream(environment.root() / "viewer.log") >> line;
                if (line.empty()) ::usleep(10000);
            }
            EXPECT_EQ(line + " ", c.viewer_started_with);
        }
    }
}

TEST_F(Popup, LeftAloneItClosesByItselfAfterItsDisplayTime) {
    PopupKit kit(Options(L"/home/u/a.dwg"));
    ASSERT_TRUE(kit.ok);
    fs::create_directories(environment.dataHome() / "Velmora");
    {
        CMainDlg popup;
        Show(popup);
        const HWND hwnd = popup.GetHwnd();
        clock.Advance(CMainDlg::kDisplayTime.count() - 1);
        PumpPending();
        EXPECT_TRUE(IsWindow(hwnd));
        clock.Advance(1);
        ASSERT_TRUE(PumpUntilGone(hwnd));
        EXPECT_EQ(popup.GetCloseReason(), CloseReason::kAutoClosed);
    }
    EXPECT_EQ(Counters(), L"[TIPSERVER]\r\nAuto_Close=1\r\n");
}

}  // namespace
