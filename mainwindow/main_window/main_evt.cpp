/*
 * Turns the main window's messages and control events into calls on the controller and leaves the
 * rest to the base class. Create makes the window, fits it to the primary work area and sends
 * WM_INITDIALOG, which builds the controls; until then WM_SIZE goes to the base alone. The
 * controller owns the decisions about pages and drawings, and the tabs follow its list through
 * SyncTabs. Command lines from a second instance are queued at once but run from a posted message.
 */
#include "mainwindow/main_window/main_evt.h"

#include <algorithm>

#include "app/controller/bll_main.h"
#include "foundation/copy_data.h"
#include "platform/soui/chrome_tab_ctrl.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/monitor.h"
#include "platform/win32/ole_drop.h"
#include "platform/win32/window.h"
#include "ui/controls/combo_box_ex.h"
#include "ui/helpers/window_helpers.h"

namespace {

// The wparam values of WM_SIZE for a restored and a maximised window; a minimised one sends 1.
constexpr WPARAM kSizeRestored = 0;
constexpr WPARAM kSizeMaximized = 2;
// Bit 30 of a key message: the key was already down (an auto-repeat).
constexpr LPARAM kKeyWasDown = 1 << 30;

// The instance is dereferenced unchecked, so the controller must exist before the window gets a
// message that uses it.
CBllMain& Controller() { return *CBllMain::Instance(); }

}  // namespace

SMainEvt::SMainEvt(AccountLink account) : SMainUI(std::move(account)) {}

SMainEvt::~SMainEvt() = default;

HWND SMainEvt::Create() {
    MONITORINFO monitor{};
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const HWND hwnd = SOUI::SHostWnd::Create(nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, work.left, work.top, 0, 0);
    if (!hwnd) return nullptr;
    // Centred on the work area at the size the layout gives, or as large as a smaller work
    // area allows.
    RECT rect;
    ::GetWindowRect(hwnd, &rect);
    const int width = std::min<int>(rect.right - rect.left, work.right - work.left);
    const int height = std::min<int>(rect.bottom - rect.top, work.bottom - work.top);
    // On a work area from 0 to 1920 a width of 1280 gives left = (1920 - 1280) / 2 = 320; a layout
    // wider than the area was cut to it above and starts at its left edge.
    SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Sent, not posted, so the controls exist when Create returns.
    SendMessageW(hwnd, WM_INITDIALOG, 0, 0);
    return hwnd;
}

// A case that breaks also hands its message to the base class at the end; one that returns TRUE
// keeps it from the base unless it passed it on itself.
BOOL SMainEvt::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_CREATE: {
            const BOOL handled = SMainUI::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
            // A nonzero result means the base refused the creation, and a window about to vanish
            // must not be registered for drops.
            if (result == 0) OnCreate(hwnd);
            return handled;
        }
        case WM_INITDIALOG:
            InitUI();
            ui_built_ = true;
            // Shown while it was built (maximised on a small screen), it missed its first sizes.
            ShowSizeButtons(IsZoomed(hwnd));
            break;
        // The base does not see WM_CLOSE, so the window stays until the controller's Quit ends it.
        case WM_CLOSE: OnClose(); return TRUE;
        case WM_SIZE:
            if (!ui_built_) break;
            OnSize(hwnd, message, wparam, lparam, result);
            return TRUE;
        case WM_COMMAND:
            OnCommand(wparam);
            break;
        case WM_KEYDOWN: OnKeyDown(wparam, lparam); break;
        case WM_COPYDATA:
            if (OnCopyData(hwnd, lparam)) {
                result = 1;
                return TRUE;
            }
            break;
        case WM_SHOWWINDOW:
            SMainUI::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
            OnShowWindow(wparam);
            result = 0;
            return TRUE;
        // Posting once more puts the start-up's verbs behind the messages already posted, and
        // through the same path as those of a second instance.
        case kMsgStartupDone: PostMessageW(hwnd, kMsgRunVerbs, 0, 0); return TRUE;
        case kMsgRunVerbs: Controller().HandleCommandVerb(); return TRUE;
        default: break;
    }
    return SMainUI::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

// A failed registration is only reported; the window is still created but takes no drops.
void SMainEvt::OnCreate(HWND hwnd) {
    if (FAILED(::RegisterDragDrop(hwnd, GetDropTarget()))) {
        MessageBoxW(nullptr, L"Error:主窗口无法注册拖拽", L"提示", MB_OK);
    }
}

// The one way out for WM_CLOSE, the close button and the close command.
void SMainEvt::OnClose() { Controller().Quit(); }

void SMainEvt::OnSize(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (!FindChildByName(L"btn_max") || !FindChildByName(L"btn_restore")) return;
    // Minimising leaves the buttons as they are, since it does not say which state the window will
    // return to.
    if (wparam == kSizeMaximized || wparam == kSizeRestored) ShowSizeButtons(wparam == kSizeMaximized);
    // The base takes the new size and the layout is updated before the tabs and the page follow,
    // so both work from the new widths.
    SMainUI::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    UpdateLayout();
    SMainUI::SyncTabs(Controller().GetOpenList());
    if (IBllMdl* page = Controller().CurrentModule()) page->Refresh();
    result = 0;
}

// Exactly one of the two buttons is shown; if either is missing, neither is touched.
void SMainEvt::ShowSizeButtons(bool maximised) {
    SOUI::SWindow* max = FindChildByName(L"btn_max");
    SOUI::SWindow* restore = FindChildByName(L"btn_restore");
    if (!max || !restore) return;
    restore->SetVisible(maximised);
    max->SetVisible(!maximised);
}

void SMainEvt::OnCommand(WPARAM wparam) {
    // Menu commands have 0 in the high word; accelerators (1) and control notifications with a
    // nonzero code are not meant here.
    if (HIWORD(wparam) != 0) return;
    const HWND hwnd = GetHwnd();
    switch (LOWORD(wparam)) {
        case kCmdCommonOptions:
            if (IAppParts* parts = Controller().Parts()) parts->RunOptionsDialog(Controller().GetOptions(), 0, 0);
            break;
        case kCmdHide: ::ShowWindow(hwnd, SW_HIDE); break;
        case kCmdToggleShown:
            if (IsWindowVisible(hwnd))
                ::ShowWindow(hwnd, SW_HIDE);
            else
                ActivateWindowIfAlive(hwnd);
            break;
        case kCmdClose: OnClose(); break;
        default: break;
    }
}

// Handles Ctrl+O and Ctrl+S. GetKeyState is negative while a key is down, so a value of 0 or more
// means Ctrl is not held.
void SMainEvt::OnKeyDown(WPARAM wparam, LPARAM lparam) {
    // One press, one action: the controller's shortcut hook acts on these keys while it is
    // installed, and a key held down repeats its key-down, which must not open a second dialog
    // behind the first.
    if (Controller().IsShortcutHookInstalled() || (lparam & kKeyWasDown) || GetKeyState(VK_CONTROL) >= 0) return;
    if (wparam == 'O') {
        Controller().OpenFilesByDialog();
    } else if (wparam == 'S') {
        CBllMain& controller = Controller();
        IBllMdl* page = controller.CurrentModule();
        // Saving needs a current drawing and the viewer as the page in front; with the home page
        // showing, Ctrl+S does nothing.
        if (controller.GetOpenList().Current() && page && page->GetPageId() == kPageViewer) {
            if (auto* viewer = dynamic_cast<IViewerPageMdl*>(page)) viewer->SaveCurrent();
        }
    }
}

// Data that is no argument hand-over gives false and goes on to the base class. The arguments are
// queued before the message is posted, so the run it starts finds them.
bool SMainEvt::OnCopyData(HWND hwnd, LPARAM lparam) {
    const auto arguments = ReceivedArgumentHandOver(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    if (!arguments) return false;
    Controller().QueueCommandArgs(*arguments);
    // The second instance waits in its send until this handler returns: the verbs (which may
    // read drawings and show dialogs) run once it has been answered.
    PostMessageW(hwnd, kMsgRunVerbs, 0, 0);
    return true;
}

void SMainEvt::OnShowWindow(WPARAM wparam) {
    ++show_count_;
    // Only the first showing may maximise, and only on a screen the controller does not count as
    // large. The count goes up first, so a WM_SHOWWINDOW caused by this call cannot maximise
    // again.
    if (show_count_ == 1 && wparam && !Controller().IsLargeScreen()) ::ShowWindow(GetHwnd(), SW_SHOWMAXIMIZED);
}

// Button clicks are told apart by the control's name, tab events by their type; what is not
// recognised goes to the base class.
bool SMainEvt::OnFireEvent(SOUI::EventArgs& args) {
    const int id = args.GetID();
    const SOUI::SWindow* sender = args.Sender();
    // The conditional yields a temporary, which the reference keeps alive to the end of the
    // function; an event without a sender gets an empty name.
    const std::wstring& name = sender ? sender->GetName() : std::wstring();
    if (id == SOUI::EVT_CMD) {
        const HWND hwnd = GetHwnd();
        if (name == L"btn_close") {
            OnClose();
        } else if (name == L"btn_min") {
            // As a system command the change of state runs the window system's usual way, and the
            // WM_SIZE that follows a maximise or restore swaps the two buttons in OnSize.
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        } else if (name == L"btn_max") {
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        } else if (name == L"btn_restore") {
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        } else if (name == L"btn_home_tab") {
            // The home page is asked for as -1, outside the positions of the drawings, which count
            // from 0.
            Controller().SelectPage(-1);
        } else if (name == L"btn_opened_list") {
            if (opened_list_) opened_list_->DropDown();
        } else {
            return SMainUI::OnFireEvent(args);
        }
        return true;
    }
    if (sender == tabs_) {
        if (auto* changed = dynamic_cast<SOUI::EventChromeTabSelChanged*>(&args)) return OnTabSelChanged(*changed);
        if (auto* close = dynamic_cast<SOUI::EventChromeTabClose*>(&args)) return OnTabClose(*close);
        if (auto* before = dynamic_cast<SOUI::EventChromeTabBeforeNew*>(&args)) return OnTabBeforeNew(*before);
    }
    // Sender and list can both be null and so compare equal; the last test keeps a null list from
    // being used below.
    if (sender == opened_list_ && id == SOUI::EVT_CB_SELCHANGE && opened_list_) {
        Controller().SelectPage(opened_list_->GetCurSel());
        return true;
    }
    return SMainUI::OnFireEvent(args);
}

bool SMainEvt::OnTabSelChanged(const SOUI::EventChromeTabSelChanged& args) {
    Controller().SelectPage(args.new_index);
    return true;
}

bool SMainEvt::OnTabClose(SOUI::EventChromeTabClose& args) {
    // The controller decides; the tab goes with the next SyncTabs.
    args.allow_close = false;
    // Until that SyncTabs the tab stays in place, so a close the controller turns down leaves the
    // strip matching its list.
    Controller().CloseDrawing(args.index);
    return true;
}

bool SMainEvt::OnTabBeforeNew(SOUI::EventChromeTabBeforeNew& args) {
    // The new-tab button opens drawings instead of adding an empty tab.
    args.allow_new = false;
    Controller().OpenFilesByDialog();
    return true;
}
