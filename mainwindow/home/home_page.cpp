/*
 * Builds the home page on its part and switches it between a welcome and the list of drawings. The
 * module and the UI share two lists: the full history, and the results of the last search, which
 * Filter refills whenever the search text changes. One list view shows either of them, with Show
 * choosing the adapter. Create has to run before the module's Refresh reaches any UI.
 */
#include "mainwindow/home/home_page.h"

#include "app/controller/app_windows.h"
#include "app/controller/history_data.h"
#include "mainwindow/home/file_drop_target.h"
#include "platform/soui/rich_edit.h"
#include "platform/soui/tab_ctrl.h"
#include "platform/win32/message_box.h"
#include "ui/controls/edit_ex.h"
#include "ui/controls/mc_list_view_ex.h"
#include "ui/framework/dlg_base_wnd.h"
#include "ui/framework/message_dialog.h"
#include "ui/framework/ui_registry.h"
#include "ui/helpers/window_helpers.h"

// --- the module --------------------------------------------------------------------------------

CMdlHome::CMdlHome(CMgrHistory& history, HomeActions actions)
    : CMdlHome(history.All(), history.Filtered(), std::move(actions)) {}

CMdlHome::CMdlHome(std::shared_ptr<CHistoryData> all, std::shared_ptr<CHistoryData> filtered, HomeActions actions)
    : all_(std::move(all)), filtered_(std::move(filtered)), actions_(std::move(actions)) {}

CMdlHome::~CMdlHome() = default;

// A missing host or part leaves the module without a UI and still returns 0. The part gets a bare
// pointer to the handler, which the module keeps owning.
int CMdlHome::Create(IMainWindow* host, SOUI::SCtrlPart* part) {
    if (!host || !part) return 0;
    ui_ = std::make_unique<CUIHome>(host->GetHostWnd(), part, *this, all_, filtered_, actions_);
    part->SetHandler(ui_.get());
    if (auto* window = dynamic_cast<SOUI::SDlgBaseWnd*>(host->GetHostWnd())) window->AddMsgListener(part);
    return 0;
}

int CMdlHome::Refresh() {
    if (ui_) ui_->Refresh();
    return 0;
}

bool CMdlHome::ClearAll() {
    if (all_->GetCount() == 0) return true;
    SOUI::SDlgTipChina dialog(L"提示", L"是否从列表中移除所有文件？", L"", L"", L"确定", L"取消");
    // Once confirmed, both lists are emptied, since the search results are held in a list of their
    // own. The method returns true whether or not the user agreed.
    if (dialog.DoModal(UiRegistry::Instance().GetTopWindow()) == IDOK) {
        all_->Clear();
        filtered_->Clear();
        Refresh();
    }
    return true;
}

// --- the page's UI -----------------------------------------------------------------------------

CUIHome::CUIHome(SOUI::SHostWnd* host, SOUI::SCtrlPart* part, CMdlHome& module, std::shared_ptr<CHistoryData> all,
                 std::shared_ptr<CHistoryData> filtered, HomeActions actions)
    : ISCtrlPartHandler(host, part),
      module_(module),
      all_(std::move(all)),
      filtered_(std::move(filtered)),
      actions_(std::move(actions)),
      all_rows_(all_, actions_.rows),
      filtered_rows_(filtered_, actions_.rows) {}

CUIHome::~CUIHome() = default;

void CUIHome::OnInit() {
    SOUI::SCtrlPart* part = GetPartCtrl();
    // A second run would register another drop target and subscribe the handlers again.
    if (initialised_ || !part) return;
    pages_ = part->FindChildByName2<SOUI::STabCtrl>(L"home_tab_ctrl");
    list_view_ = part->FindChildByName2<SOUI::SMCListViewEx>(L"recentReadList");
    search_input_ = part->FindChildByName2<SOUI::SCtrlEditEx>(L"cad_name_input");
    search_box_ = part->FindChildByName(L"search_box");
    Show(all_);

    auto* target = new CFileDropTarget([this](const std::vector<std::wstring>& paths) { OnDropFiles(paths); });
    RegisterDropTargetRecursive(part, target);
    // Gives up the reference the target was made with; from here on the registrations keep it
    // alive.
    target->Release();

    // A button absent from the layout is skipped, and an action left empty makes the click do
    // nothing.
    auto subscribe = [part](const wchar_t* name, std::function<void()> action) {
        if (SOUI::SWindow* button = part->FindChildByName(name)) {
            button->GetEventSet().Subscribe(SOUI::EVT_CMD, [action = std::move(action)](SOUI::EventArgs&) {
                if (action) action();
                return true;
            });
        }
    };
    subscribe(L"btn_open_convert", actions_.show_convert_window);
    subscribe(L"btn_open_file", actions_.open_by_dialog);
    subscribe(L"btn_clear_all", [this] { module_.ClearAll(); });
    if (search_input_) {
        search_input_->GetEventSet().Subscribe(SOUI::EVT_EDIT_STATE_CHANGED, this, &CUIHome::OnSearchEditState);
        search_input_->GetEventSet().Subscribe(SOUI::EVT_RE_NOTIFY, this, &CUIHome::OnSearchNotify);
    }
    initialised_ = true;
}

void CUIHome::Show(const std::shared_ptr<CHistoryData>& list) {
    // A list that is already shown is not set again, so callers announce changed contents
    // themselves with notifyDataSetChanged.
    if (!list_view_ || shown_ == list) return;
    shown_ = list;
    list_view_->SetAdapter(list);
}

void CUIHome::Refresh() {
    if (all_->GetCount() == 0) {
        if (pages_) pages_->SetCurSel(kEmptyPage);
        return;
    }
    if (pages_) pages_->SetCurSel(kListPage);
    // Without search results the full list comes back; with some, they stay in view while the full
    // list is announced as changed.
    if (filtered_->GetCount() == 0) Show(all_);
    all_->notifyDataSetChanged();
}

bool CUIHome::OnSearchEditState(SOUI::EventArgs& args) {
    const bool editing = static_cast<SOUI::SEvtEditStateChanged&>(args).bEditing;
    if (!search_box_) return true;
    search_box_->ModifyState(editing ? SOUI::WndState_Check : 0, editing ? 0 : SOUI::WndState_Check, true);
    // The box's frame is its background: the accent while the user types in it.
    search_box_->SetAttribute(L"colorBkgnd", editing ? L"#2f6feb" : L"#d5dae2");
    return true;
}

bool CUIHome::OnSearchNotify(SOUI::EventArgs& args) {
    // Notifications other than a text change are returned as unhandled.
    if (static_cast<SOUI::EventRENotify&>(args).iNotify != SOUI::EN_CHANGE) return false;
    Filter(search_input_->GetWindowText());
    return true;
}

void CUIHome::Filter(const std::wstring& text) {
    // Old results go first, for an empty text too: Refresh takes an empty filtered list as the
    // sign to show every entry.
    filtered_->Clear();
    if (text.empty()) {
        Show(all_);
        all_->notifyDataSetChanged();
        return;
    }
    for (std::int32_t row = 0; row < all_->GetCount(); ++row) {
        const auto entry = all_->GetItem(row);
        // A plain substring test that respects case: "Site" finds "Site.dxf" but not
        // "site-old.dxf". Only the path is handed on, so the entry itself is not shared with the
        // full list.
        if (entry->name.find(text) != std::wstring::npos) filtered_->AddNew(entry->path);
    }
    Show(filtered_);
    filtered_->notifyDataSetChanged();
}

void CUIHome::OnDropFiles(const std::vector<std::wstring>& paths) {
    if (actions_.open_dropped) actions_.open_dropped(paths);
}
