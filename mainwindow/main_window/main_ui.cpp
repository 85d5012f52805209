#include "mainwindow/main_window/main_ui.h"

#include <vector>

#include "app/controller/open_drawing_list.h"
#include "commands/console/cad_console.h"
#include "foundation/path_parts.h"
#include "mainwindow/main_window/part_bottom.h"
#include "mainwindow/main_window/part_caption.h"
#include "mainwindow/main_window/tab_title.h"
#include "platform/soui/chrome_tab_ctrl.h"
#include "platform/soui/tab_ctrl.h"
#include "ui/controls/combo_box_ex.h"
#include "ui/controls/part_ctrl.h"
#include "ui/framework/ui_registry.h"

namespace {

// Silences the events of the controls SyncTabs changes while it changes them.
class MutedEvents {
public:
    explicit MutedEvents(std::vector<SOUI::SWindow*> windows) : windows_(std::move(windows)) {
        for (SOUI::SWindow* window : windows_) {
            if (window) window->GetEventSet().Mute();
        }
    }
    ~MutedEvents() {
        for (SOUI::SWindow* window : windows_) {
            if (window) window->GetEventSet().Unmute();
        }
    }
    MutedEvents(const MutedEvents&) = delete;
    MutedEvents& operator=(const MutedEvents&) = delete;

private:
    std::vector<SOUI::SWindow*> windows_;
};

std::wstring DrawingPath(const COpenDrawingList& list, int index) {
    const auto console = list.At(index);
    return console ? console->GetCadData()->GetFilePath() : std::wstring();
}

}  // namespace

SMainUI::SMainUI(AccountLink account) : SDlgBaseWnd(kLayout), account_(std::move(account)) {}

SMainUI::~SMainUI() = default;

void SMainUI::InitUI() {
    caption_part_ = FindChildByName2<SOUI::SCtrlPart>(L"part_caption");
    bottom_part_ = FindChildByName2<SOUI::SCtrlPart>(L"part_bottom");
    if (caption_part_) AddMsgListener(caption_part_);
    if (bottom_part_) AddMsgListener(bottom_part_);

    caption_ = std::make_unique<SPartCaption>(this, caption_part_, account_);
    caption_->SetMainWindowFlag(true);
    bottom_ = std::make_unique<SPartBottom>(this, bottom_part_, account_);

    if (caption_part_) caption_part_->SetAttribute(L"src", L"LAYOUT:part_caption");
    if (bottom_part_) bottom_part_->SetAttribute(L"src", L"LAYOUTGLOBAL:part_main_bottom");
    if (caption_part_) caption_part_->SetHandler(caption_.get());
    if (bottom_part_) bottom_part_->SetHandler(bottom_.get());
    StyleBottomButtons();

    pages_ = FindChildByName2<SOUI::STabCtrl>(L"chrom_tab_main");
    tabs_ = FindChildByName2<SOUI::SChromeTabCtrl>(L"chromeTab");
    home_button_ = FindChildByName(L"btn_home_tab");
    opened_list_ = FindChildByName2<SOUI::SComboBoxEx>(L"menu_comboex");
    opened_count_ = FindChildByName(L"txt_opened_count");
    list_button_ = FindChildByName(L"btn_opened_list");

    CheckHomeButton(true);
    if (opened_list_) opened_list_->EnableWindow(false, true);
}

SOUI::SCtrlPart* SMainUI::FindPartCtrl(const std::wstring& name) const {
    return FindChildByName2<SOUI::SCtrlPart>(name);
}

int SMainUI::ConfirmCloseByCaption(bool ask) { return caption_ ? caption_->ConfirmClose(ask) : 1; }

int SMainUI::OpenCustomerServiceOfBottom() { return bottom_ ? bottom_->OpenCustomerService() : 0; }

void SMainUI::ShowFeedbackPageOfCaption() {
    if (caption_) caption_->ShowFeedbackPage(UiRegistry::Instance().GetTopWindow());
}

void SMainUI::StyleBottomButtons() {
    struct Look {
        const wchar_t* name;
        const wchar_t* skin;
        bool link_colours;
    };
    static constexpr Look kLooks[] = {
        {L"btn_web", L"skin_btn_web", true},
        {L"btn_customer", L"skin_btn_customer", true},
        {L"btn_update", L"skin_btn_update", false},
    };
    for (const Look& look : kLooks) {
        SOUI::SWindow* button = FindChildByName(look.name);
        if (!button) continue;
        button->SetAttribute(L"skin", look.skin);
        if (look.link_colours) {
            button->SetAttribute(L"colorTextHover", L"#057FFF");
            button->SetAttribute(L"colorTextPush", L"#057FFF");
        }
    }
}

void SMainUI::SyncTabs(const COpenDrawingList& list) {
    if (!tabs_) return;
    MutedEvents muted({pages_, tabs_, home_button_, opened_list_});
    const int shown = tabs_->GetTabCount();
    const int count = static_cast<int>(list.Count());
    if (shown < count) {
        for (int i = shown; i < count; ++i) AppendTab(i, DrawingPath(list, i));
    } else if (count < shown) {
        RemoveTabs(list.GetRemovedIndex());
        if (count == 0) EnableOpenedList(false);
    }
    // The new tabs get their places before their titles are fitted to them.
    UpdateLayout();
    FitTabTitles(list);
    if (opened_count_) opened_count_->SetWindowText(std::to_wstring(count));
    ShowCurrent(list.GetCurrent());
}

void SMainUI::AppendTab(int index, const std::wstring& path) {
    EnableOpenedList(true);
    const std::wstring name = GetFileNameOfPath(path, false);
    if (opened_list_) opened_list_->InsertItem(index, name, 0, 0);
    const int at = tabs_->InsertTab(name, -1);
    if (SOUI::SWindow* tab = tabs_->GetTab(at)) tab->SetAttribute(L"tip", path);
    if (pages_) pages_->SetCurSel(kViewerPage);
    if (opened_list_) opened_list_->SetCurSel(index);
    tabs_->SetCurSel(index);
}

void SMainUI::RemoveTabs(int removed_index) {
    if (removed_index == -1) {
        for (int i = tabs_->GetTabCount() - 1; i >= 0; --i) tabs_->RemoveTab(i);
        if (opened_list_) {
            for (int i = opened_list_->GetCount() - 1; i >= 0; --i) opened_list_->DeleteString(i);
        }
        return;
    }
    tabs_->RemoveTab(removed_index);
    if (opened_list_) opened_list_->DeleteString(removed_index);
}

void SMainUI::ShowCurrent(int current) {
    if (current < 0) {
        CheckHomeButton(true);
        tabs_->SetCurSel(-1);
        if (pages_) pages_->SetCurSel(kHomePage);
        return;
    }
    if (pages_) pages_->SetCurSel(kViewerPage);
    CheckHomeButton(false);
    tabs_->SetCurSel(current);
    if (opened_list_) opened_list_->SetCurSel(current);
}

void SMainUI::CheckHomeButton(bool checked) {
    if (!home_button_) return;
    home_button_->SetCheck(checked);
    // Checked, it joins the page below as the document tabs do.
    home_button_->SetAttribute(L"colorBkgnd", checked ? L"#ffffff" : L"#00000000");
}

void SMainUI::EnableOpenedList(bool enable) {
    if (list_button_) list_button_->EnableWindow(enable, true);
    if (opened_list_) opened_list_->EnableWindow(enable, true);
}

void SMainUI::FitTabTitles(const COpenDrawingList& list) {
    if (!tabs_) return;
    const int count = std::min(tabs_->GetTabCount(), static_cast<int>(list.Count()));
    for (int i = 0; i < count; ++i) {
        // A drawing saved under another name takes its new name here.
        const std::wstring path = DrawingPath(list, i);
        const std::wstring name = GetFileNameOfPath(path, false);
        SOUI::SChromeTab* tab = tabs_->GetTab(i);
        tab->SetWindowText(FitTabTitle(*tab, name));
        tab->SetAttribute(L"tip", path);
        if (opened_list_ && i < opened_list_->GetCount() && opened_list_->GetLBText(i) != name) {
            opened_list_->DeleteString(i);
            opened_list_->InsertItem(i, name, 0, 0);
        }
    }
}
