#pragma once
// Shared by the main window's and the home page's tests: a kit application with the viewer's
// own resource set (layouts, menus, skins), the window framework's resources, the viewer's
// controls and named ids, and stand-ins for the viewer page's layouts. Also open drawings read
// from copies of a small sample under chosen names, and a main window the tests drive as the
// controller would.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/app_windows.h"
#include "app/controller/open_drawing_list.h"
#include "app/core/named_ids.h"
#include "commands/console/cad_console.h"
#include "drawing/oda_mgr.h"
#include "mainwindow/main_window/main_ui.h"
#include "platform/soui/res_provider.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"
#include "platform/win32/wide_text.h"
#include "ui/controls/register_controls.h"
#include "testing/samples.h"
#include "ui/framework/framework_resources.h"

namespace velmora::testing {

inline SOUI::testing::ResourceFiles ViewerPageStandIns() {
    SOUI::testing::ResourceFiles files;
    files.Add("LAYOUT", "page_funtion_banner", R"(<include>
      <window size="-2,-2" layout="hbox" gravity="center" padding="20,0,20,0" interval="6" colorBkgnd="#ffffff">
        <text text="打开" font="size:13" colorText="#a0a6b0"/><text text="保存" font="size:13" colorText="#a0a6b0"/>
        <text text="打印" font="size:13" colorText="#a0a6b0"/><text text="图层" font="size:13" colorText="#a0a6b0"/>
      </window></include>)");
    files.Add("LAYOUT", "page_funtion", R"(<include><window size="-2,-2" colorBkgnd="#1e1e1e"/></include>)");
    files.Add("UIDEF", "strings", R"(<uidef><string><title value="VelmoraCAD看图"/></string></uidef>)");
    return files;
}

class ViewerUiKit {
public:
    ViewerUiKit() : kit(ViewerPageStandIns(), L"UIDEF:strings") {
        auto provider = std::make_unique<SOUI::SResProviderFiles>();
        std::wstring error;
        ok = kit.ok && provider->Init((SourceTree() / "resources/viewer").string(), error);
        if (!ok) return;
        kit.app.AddResProvider(std::move(provider));
        SOUI::RegisterViewerControls(kit.app);
        AddNamedElementIds(kit.app);
        ok = AddFrameworkResources(kit.app) && kit.app.InitUiDef(L"UIDEFGLOBAL:main_window_skin");
    }
    std::string Error() const { return velmora::win32::WideToUtf8(kit.app.LastError()); }

    SOUI::testing::KitApp kit;
    bool ok = false;
};

// Drawings open under the given names: copies of a small sample in a folder of the test's own.
class OpenDrawings {
public:
    explicit OpenDrawings(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        g_OdaMgr.Init();
    }
    ~OpenDrawings() {
        list.Clear();
        g_OdaMgr.Uninit();
    }
    std::wstring PathOf(const std::wstring& name) const {
        return velmora::win32::Utf8ToWide((folder_ / velmora::win32::WideToUtf8(name)).string());
    }
    // Appends a drawing read from a copy named `name`.
    void Open(const std::wstring& name) {
        const std::filesystem::path path = folder_ / velmora::win32::WideToUtf8(name);
        std::filesystem::copy_file(SamplesDir("dxf") / "small_r14.dxf", path,
                                   std::filesystem::copy_options::overwrite_existing);
        auto console = std::make_shared<CCadConsole>();
        if (!console->GetCadData()->ReadDrawingFile(velmora::win32::Utf8ToWide(path.string()))) {
            ADD_FAILURE() << "cannot read " << path << ": " << velmora::win32::WideToUtf8(console->GetCadData()->GetErrorText());
        }
        list.Add(console, std::make_shared<COpenendStatus>());
    }
    void Close(int index) {
        list.RemoveAt(index);
        list.SetRemovedIndex(index);
    }
    void CloseAll() {
        list.Clear();
        list.SetRemovedIndex(-1);
        list.SetCurrent(-1);
    }

    COpenDrawingList list;

private:
    std::filesystem::path folder_;
};

// The main window as the controller sees it, without the controller's decisions: events reach
// the test's recorder instead.
class TestMainWindow : public SMainUI, public IMainWindow {
public:
    explicit TestMainWindow(AccountLink account = {}) : SMainUI(std::move(account)) {}
    HWND Create() override {
        const HWND hwnd = SOUI::SHostWnd::Create(nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, 0);
        if (hwnd) InitUI();
        return hwnd;
    }
    HWND GetHwnd() override { return SOUI::SHostWnd::GetHwnd(); }
    SOUI::SHostWnd* GetHostWnd() override { return this; }
    SOUI::SCtrlPart* FindPart(const std::wstring& name) override { return FindPartCtrl(name); }
    void SyncTabs(const COpenDrawingList& list) override { SMainUI::SyncTabs(list); }
    int ConfirmClose(int) override { return 1; }
    int OpenCustomerService() override { return 0; }
    void ShowFeedbackPage() override {}

    bool OnFireEvent(SOUI::EventArgs& args) override {
        events.push_back(args.GetID());
        return true;
    }
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == kRunScript && on_app_message) {
            on_app_message();
            return TRUE;
        }
        return SMainUI::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }

    // Posted to run `on_app_message` from whichever loop runs then (a menu's, a dialog's).
    static constexpr UINT kRunScript = WM_APP + 91;
    std::vector<int> events;
    std::function<void()> on_app_message;
};

}  // namespace velmora::testing
