#pragma once
// The popup window: a heading and the received file's name in the bottom-right corner of the
// primary screen, above other windows without taking the focus, with buttons to close, to ask
// the viewer for its settings and to open the file in the viewer. It closes by itself after its
// display time and counts, when destroyed, how it was closed.

#include <chrono>
#include <functional>

#include "notifier/auto_close_timer.h"
#include "notifier/close_counter.h"
#include "notifier/hand_off.h"
#include "platform/soui/host_wnd.h"
#include "ui/framework/dpi_handler.h"

class CMainDlg : public SOUI::SHostWnd, public SOUI::SDpiHandler {
public:
    static constexpr std::chrono::milliseconds kDisplayTime{60000};
    static constexpr const wchar_t* kLayout = L"LAYOUT:XML_MAINWND";
    // Beyond the work area lies the layout's shadow border, so the visible panel fills the corner.
    static constexpr int kShadowBorder = 10;

    explicit CMainDlg(std::chrono::milliseconds displayTime = kDisplayTime);
    // Joins the timer's thread, then counts the close in the viewer's "config.ini".
    ~CMainDlg() override;

    // The window, hidden until WM_INITDIALOG places and shows it; false when the layout is
    // missing or broken (the application's LastError says why).
    bool CreatePopup(HWND owner);
    // Runs once the window is gone, to end the program's loop.
    void SetOnDestroyed(std::function<void()> onDestroyed) { onDestroyed_ = std::move(onDestroyed); }
    CloseReason GetCloseReason() const { return reason_; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    bool OnFireEvent(SOUI::EventArgs& event) override;

protected:
    void OnFinalMessage(HWND hwnd) override;

private:
    void OnInitDialog();
    void PlaceInCorner();
    void OnClose();
    void OnBtnClose();
    void OnBtnOpenFile();
    void OnBtnCommonSet();
    // Starts the viewer with the received file, then closes.
    void HandOff(ViewerVerb verb, CloseReason reason);
    // The first close path to run decides the reason.
    void SetReason(CloseReason reason);

    CloseReason reason_ = CloseReason::kNone;
    // Set before the timer starts and never changed, so the timer's thread may read it.
    HWND shownWindow_ = nullptr;
    AutoCloseTimer timer_;
    std::function<void()> onDestroyed_;
};
