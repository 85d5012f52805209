/*
 * Window messages enter through ProcessWindowMessage and element events through OnFireEvent; both
 * act on the model that currentMode_ selects from models_. Create sends WM_INITDIALOG, which
 * builds the five models and ties them to their pages, so Model gives null before that. Buttons of
 * the window itself are matched by name first, and what is left goes to the page and then to the
 * base class. Switching and hiding both depend on CheckIdle of the current model returning 0.
 */
#include "convert/dlg_convert.h"

#include <utility>

#include "convert/cnv_dialog_prompts.h"
#include "convert/cnv_ui.h"
#include "convert/style_class.h"
#include "platform/soui/tab_ctrl.h"
#include "platform/win32/win32.h"
#include "ui/helpers/window_helpers.h"

namespace SOUI {

namespace {

// Ties a mode to its button, its page element and its index in tab_mode. The tab index is stored
// apart from the mode number, so the two need not agree.
struct ModeElements {
    int mode;
    const wchar_t* button;
    const wchar_t* page;
    int tab;
};

// In the order of the window's mode column.
constexpr ModeElements kModes[] = {
    {kCnvCad2Pdf, L"btn_cad2pdf", L"part_cad2pdf", 0},   {kCnvCad2Image, L"btn_cad2bmp", L"part_cad2bmp", 1},
    {kCnvPdf2Cad, L"btn_pdf2cad", L"part_pdf2cad", 2},   {kCnvCad2CadVersion, L"btn_cad2ver", L"part_cad2ver", 3},
    {kCnvCad2CadFormat, L"btn_cad2cad", L"part_cad2cad", 4},
};

// Null means that the name is no mode button, and OnFireEvent then tries its other names.
const ModeElements* ModeOfButton(const std::wstring& name) {
    for (const ModeElements& mode : kModes)
        if (name == mode.button) return &mode;
    return nullptr;
}

}  // namespace

SDlgConvert::SDlgConvert(std::shared_ptr<ICnvPrompts> prompts)
    : SDlgBase(L"LAYOUT:dlg_convert"), prompts_(prompts ? std::move(prompts) : MakeCnvDialogPrompts()) {}

// The window goes first, while the models that its last messages may look up still exist.
SDlgConvert::~SDlgConvert() {
    if (::IsWindow(GetHwnd())) DestroyWindow();
    models_.clear();
}

// WM_INITDIALOG is sent, not posted, so the models exist once this returns and Model can be used
// at once. On failure it returns null before a model is made. The window stays hidden until
// ShowNear.
HWND SDlgConvert::Create() {
    const HWND hwnd = SHostWnd::Create(nullptr, WS_POPUPWINDOW, 0, 0, 0, 0, 0);
    if (!hwnd) return nullptr;
    ::RegisterDragDrop(hwnd, GetDropTarget());
    ::SendMessageW(hwnd, WM_INITDIALOG, 0, 0);
    ShowWindow(SW_HIDE);
    return hwnd;
}

CMdlCnv* SDlgConvert::Model(int mode) const {
    const auto it = models_.find(mode);
    return it == models_.end() ? nullptr : it->second.get();
}

void SDlgConvert::OnInitDialog() {
    if (initialised_) return;
    initialised_ = true;
    models_[kCnvCad2Pdf] = std::make_shared<CMdlCad2Pdf>();
    models_[kCnvCad2Image] = std::make_shared<CMdlCad2Bmp>();
    models_[kCnvPdf2Cad] = std::make_shared<CMdlPdf2Cad>();
    models_[kCnvCad2CadVersion] = std::make_shared<CMdlCad2Ver>();
    models_[kCnvCad2CadFormat] = std::make_shared<CMdlCad2Cad>();
    // Every page is shown once, so that all their elements exist.
    if (auto* tabs = FindChildByName2<STabCtrl>(L"tab_mode"))
        for (int i = 0; i < tabs->GetItemCount(); ++i) tabs->SetCurSel(i);
    for (const ModeElements& mode : kModes) parts_[mode.mode] = FindChildByName(mode.page);
    for (auto& [mode, model] : models_) {
        model->SetPrompts(prompts_);
        model->CreateUI(GetHwnd(), parts_[mode]);
    }
    // Visiting the tabs left the last one selected; this brings back the tab of the current mode.
    UpdateModeButtons();
    // WM_SHOWWINDOW normally starts this timer; here it covers a window that is visible already.
    // Setting the same id again replaces the timer, so no second one runs.
    if (::IsWindowVisible(GetHwnd())) ::SetTimer(GetHwnd(), kRefreshTimer, kRefreshMs, nullptr);
}

// Derives the look of the mode buttons from currentMode_, not from the click, so that a refused
// switch also puts the check marks back.
void SDlgConvert::UpdateModeButtons() {
    for (const ModeElements& mode : kModes) {
        SWindow* button = FindChildByName(mode.button);
        if (!button) continue;
        const bool current = mode.mode == currentMode_;
        button->SetCheck(current);
        ApplyStyleClass(button, current ? L"cvcls_mode_on" : L"cvcls_mode");
        if (current)
            if (auto* tabs = FindChildByName2<STabCtrl>(L"tab_mode")) tabs->SetCurSel(mode.tab);
    }
    if (CMdlCnv* model = Model(currentMode_)) model->RefreshUI();
}

void SDlgConvert::SwitchMode(int mode) {
    CMdlCnv* current = Model(currentMode_);
    if (!current || current->CheckIdle() == 0) {
        currentMode_ = mode;
        if (CMdlCnv* next = Model(mode)) next->CreateUI(GetHwnd(), parts_[mode]);
    }
    UpdateModeButtons();
}

// Asks the current mode alone, since SwitchMode does not leave a busy one. Hiding raises
// WM_SHOWWINDOW, which stops the refresh timer.
bool SDlgConvert::TryHide() {
    CMdlCnv* current = Model(currentMode_);
    if (current && current->CheckIdle() != 0) return false;
    ShowWindow(SW_HIDE);
    return true;
}

void SDlgConvert::ShowNear(HWND owner) {
    const HWND hwnd = GetHwnd();
    // Restored before measuring, because a minimised window does not report its normal rectangle.
    if (::IsIconic(hwnd)) ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    RECT area{};
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
        area = info.rcWork;
    }
    RECT own{};
    ::GetWindowRect(hwnd, &own);
    // Half of the spare space goes on either side: a 974 x 614 window in a 1920 x 1040 area at 0,0
    // lands at 473,213. A window wider than the area gets a negative offset and sticks out equally
    // on both sides.
    const int width = own.right - own.left, height = own.bottom - own.top;
    ::SetWindowPos(hwnd, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    ActivateWindowIfAlive(hwnd);
}

BOOL SDlgConvert::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
    // Consumed even when TryHide refuses, so the base class does not get to act on the close.
    case WM_CLOSE:
        TryHide();
        result = 0;
        return TRUE;
    case WM_TIMER:
        if (wparam == kRefreshTimer)
            if (CMdlCnv* model = Model(currentMode_)) model->List().notifyDataSetChanged();
        break;
    case WM_SHOWWINDOW:
        // Only a window that shows repaints its list: a hidden one does not wake the program.
        if (wparam) {
            ::SetTimer(hwnd, kRefreshTimer, kRefreshMs, nullptr);
        } else {
            ::KillTimer(hwnd, kRefreshTimer);
        }
        break;
    case WM_INITDIALOG: OnInitDialog(); break;
    default: break;
    }
    return SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

// An event without a sender has an empty name and so matches no button. A mode button counts as
// handled even if the switch was refused.
bool SDlgConvert::OnFireEvent(EventArgs& args) {
    const std::wstring name = args.Sender() ? args.Sender()->GetName() : std::wstring();
    CMdlCnv* model = Model(currentMode_);
    if (args.GetID() == EVT_CMD) {
        if (name == L"btn_close") {
            TryHide();
            return true;
        }
        if (name == L"btn_min") {
            ::SendMessageW(GetHwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return true;
        }
        if (const ModeElements* mode = ModeOfButton(name)) {
            SwitchMode(mode->mode);
            return true;
        }
        if (model && (name == L"btn_add_file" || name == L"wnd_add_file")) {
            model->AddFilesByDialog();
            return true;
        }
        if (model && name == L"btn_add_dir") {
            model->AddFolder();
            return true;
        }
        if (model && name == L"btn_clear_file") {
            model->ClearList();
            return true;
        }
    }
    if (model && model->PageUi() && model->PageUi()->OnEvent(args)) return true;
    return SDlgBase::OnFireEvent(args);
}

}  // namespace SOUI
