/*
 * Runs a search popup in a message loop of its own and keeps its hit list in step with a text and
 * two options. A change of any of them is stored in a member and goes through SearchAgain, which
 * drops the choice, has adapter_ search and refreshes the controls. Choosing a row, by mouse or
 * arrow key, raises a list event that leads to the adapter's ShowHit. Run covers the window's
 * whole life; closing only ends the loop, and Run then destroys the window.
 */
#include "mainwindow/dialogs/dlg_search_text.h"

#include <algorithm>

#include "commands/console/cad_console.h"
#include "platform/soui/check_box.h"
#include "platform/soui/event.h"
#include "platform/soui/list_events.h"
#include "platform/soui/list_view.h"
#include "platform/soui/rich_edit.h"
#include "platform/win32/input.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"
#include "ui/helpers/window_helpers.h"

namespace SOUI {

namespace {

// Right edges and top edges on the tab control's.
constexpr int kDockTopRight = SDlgFollow::kRight | SDlgFollow::kTop;

}  // namespace

SDlgSearchText::SDlgSearchText() : SDlgFollow(L"LAYOUT:dlg_search_text") {}

// Run destroys its window itself; this covers one that still exists when the object goes.
SDlgSearchText::~SDlgSearchText() {
    if (GetHwnd()) DestroyWindow();
}

void SDlgSearchText::Run(std::shared_ptr<CCadConsole> console, SWindow* tab_control) {
    // Without a tab control the popup is created with a null parent and is not docked.
    SHostWnd* host = tab_control ? tab_control->GetContainer() : nullptr;
    if (!Create(host ? host->GetHwnd() : nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, 0)) return;
    // ProcessWindowMessage answers this with OnInit, which finds the controls and gives the list
    // its adapter, so it comes before the first search.
    SendMessageW(GetHwnd(), WM_INITDIALOG, 0, 0);
    if (tab_control) Follow(tab_control, kDockTopRight);
    console_ = std::move(console);
    adapter_->SetConsole(console_);
    // The text and options are members, so a second Run on the same object starts with the last
    // search.
    adapter_->Search(text_, whole_word_, match_case_);
    UpdateControls();
    Place();
    ShowWindow(SW_SHOWNOACTIVATE);
    // loop_ is set only while the loop runs; IsRunning and Quit take it as the sign of that.
    loop_ = std::make_unique<SMessageLoop>();
    loop_->Run();
    loop_.reset();
    // The window may have been destroyed while the loop ran.
    if (GetHwnd()) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
}

void SDlgSearchText::OnInit() {
    list_ = FindChildByName2<SListView>(L"lst_data");
    edit_ = FindChildByName2<SRichEdit>(L"edit_srch_txt");
    whole_word_box_ = FindChildByName2<SCheckBox>(L"chk_wrap_world");
    match_case_box_ = FindChildByName2<SCheckBox>(L"chk_big_small");
    if (list_) list_->SetAdapter(adapter_);
    UpdateControls();
}

void SDlgSearchText::SearchAgain() {
    // the old choice may lie beyond the new hits
    if (list_) list_->SetSel(-1);
    adapter_->Search(text_, whole_word_, match_case_);
    UpdateControls();
}

void SDlgSearchText::UpdateControls() {
    if (whole_word_box_) whole_word_box_->SetCheck(whole_word_);
    if (match_case_box_) match_case_box_->SetCheck(match_case_);
    // The focused edit is where text_ comes from, so it is not written back while the user types.
    if (edit_ && !edit_->IsFocused()) SetEditTextQuietly(edit_, text_);
    adapter_->notifyDataSetChanged();
    if (console_) console_->Redraw();
}

// Does nothing when no loop is running. The window stays until Run gets control back.
void SDlgSearchText::Quit() {
    if (loop_) loop_->Quit();
}

BOOL SDlgSearchText::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    // Kept from the base class, because the default handling of WM_CLOSE destroys the window while
    // the loop still runs.
    if (message == WM_CLOSE) {
        Quit();
        result = 0;
        return TRUE;
    }
    if (message == WM_INITDIALOG) OnInit();
    return SDlgFollow::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

bool SDlgSearchText::OnFireEvent(EventArgs& args) {
    const std::wstring& name = args.NameFrom();
    if (args.GetID() == EVT_CMD && name == L"btn_close") {
        Quit();
        return true;
    }
    if (args.GetID() == EVT_RE_NOTIFY && name == L"edit_srch_txt") {
        auto* notify = dynamic_cast<EventRENotify*>(&args);
        if (notify && notify->iNotify == EN_CHANGE && edit_) {
            text_ = edit_->GetWindowText();
            SearchAgain();
            return true;
        }
    }
    if (args.GetID() == EVT_LV_SELCHANGED && name == L"lst_data" && list_) {
        adapter_->ShowHit(list_->GetSel(), GetHwnd());
        return true;
    }
    if (args.GetID() == EVT_CMD && (name == L"chk_wrap_world" || name == L"chk_big_small")) {
        // The box has already changed when the event arrives, so its state is read, not flipped. A
        // null sender counts as unticked.
        const bool ticked = args.Sender() && args.Sender()->IsChecked();
        (name == L"chk_wrap_world" ? whole_word_ : match_case_) = ticked;
        SearchAgain();
        return true;
    }
    return SDlgFollow::OnFireEvent(args);
}

bool SDlgSearchText::OnUnhandledKey(UINT key) {
    switch (key) {
        case VK_ESCAPE: Quit(); return true;
        case VK_DOWN:
        case VK_UP: {
            // the arrows choose the next or previous hit wherever the focus is
            if (!list_ || adapter_->getCount() == 0) return true;
            // Not below 0, as an empty list has already returned.
            const int last = adapter_->getCount() - 1;
            const int now = list_->GetSel();
            // With three hits, last is 2: Down goes from -1 to 0, from 1 to 2, and stays at 2; Up
            // goes from 2 to 1, stays at 0, and turns -1 into 0.
            const int next = key == VK_DOWN ? (now < 0 ? 0 : std::min(now + 1, last)) : std::max(now - 1, 0);
            if (next != now) {
                // With true the list raises its selection event, and OnFireEvent shows the hit
                // from there. At either end of the list nothing is raised.
                list_->SetSel(next, true);
                list_->EnsureVisible(next);
            }
            return true;
        }
        default: return SDlgFollow::OnUnhandledKey(key);
    }
}

}  // namespace SOUI
