#pragma once
// The viewer page in a kit window of its own, over drawings opened from files, before the main
// window hosts it: for the page's display test and its benchmark. The window's layout holds
// the page's part and nothing else; its own application side answers the page.

#include <memory>
#include <string>
#include <vector>

#include "commands/console/cad_console.h"
#include "drawing/realwnd_mgr.h"
#include "mainwindow/viewer_page/testing/recording_host.h"
#include "mainwindow/viewer_page/ui_funtion.h"
#include "platform/soui/application.h"
#include "platform/soui/host_wnd.h"

class PageWindow {
public:
    // The drawing kernel must be started; `dataFolder` receives the page's state file.
    PageWindow(int width, int height, const std::wstring& dataFolder);
    ~PageWindow();

    // False with the reason in `error` when the window cannot be made.
    bool Create(std::wstring& error);
    // Opens a drawing as the current one; false with the drawing's error text.
    bool Open(const std::wstring& path, std::wstring& error);
    void SetCurrent(size_t index);

    HWND Hwnd() const { return frame_->GetHwnd(); }
    SOUI::SHostWnd& Frame() { return *frame_; }
    CMdlFuntion& Module() { return *module_; }
    CUIFuntion& Page() { return *page_; }
    RecordingHost& Host() { return host_; }
    CCadConsole& Console() { return *host_.current; }
    CCadView* View() { return page_->ViewOf(host_.current); }
    // Runs the loop for a while, so that what was painted reaches the desktop.
    static void Settle(int milliseconds);

private:
    class Host;
    int width_, height_;
    std::wstring dataFolder_;
    std::unique_ptr<SOUI::SApplication> kit_;
    CRealwndMgr views_;
    std::vector<std::unique_ptr<CCadConsole>> consoles_;
    RecordingHost host_;
    std::unique_ptr<CMdlFuntion> module_;
    std::unique_ptr<SOUI::SHostWnd> frame_;
    std::unique_ptr<CUIFuntion> page_;
};
