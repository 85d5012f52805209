/*
 * Moves values between a COptionCommon and the controls of the options dialog. OnInitDialog loads
 * the controls and then shows the starting page; after that OnFireEvent and OnUnhandledKey turn
 * clicks and Escape into a page change, Apply, or EndDialog with a result code. The stored options
 * are written only in Apply. LoadControls and Apply share scales_: the position selected in the
 * scale list is used as an index into it, so the two must keep the same order.
 */
#include "mainwindow/dialogs/dlg_option_common.h"

#include "app/controller/option_common.h"
#include "app/core/toast_instance.h"
#include "platform/soui/event.h"
#include "platform/soui/tab_ctrl.h"
#include "platform/win32/input.h"
#include "ui/controls/combo_box_ex.h"
#include "ui/framework/toast.h"
#include "ui/helpers/combo_helpers.h"

namespace SOUI {

SDlgOptionCommon::SDlgOptionCommon(COptionCommon* options, bool show_set_scale, int page)
    : SDlgCentred(L"LAYOUT:dlg_option_common"), options_(options), show_set_scale_(show_set_scale), page_(page) {}

void SDlgOptionCommon::OnInitDialog() {
    if (SWindow* set_scale = FindChildByName(L"btn_set_scale")) set_scale->SetVisible(show_set_scale_, false);
    LoadControls();
    ShowPage(page_);
}

void SDlgOptionCommon::LoadControls() {
    // Without options the controls stay as the layout made them, and Apply later ends the dialog
    // without storing anything.
    if (!options_) return;
    if (SWindow* box = FindChildByName(L"check_default_soft")) box->SetCheck(options_->default_viewer);
    if (SWindow* box = FindChildByName(L"check_newfile_remind")) box->SetCheck(options_->IsNewFileRemindOn());
    if (auto* scale = FindChildByName2<SComboBoxEx>(L"cbx_dim_scale")) {
        // Muted while the list is rebuilt, so that filling and selecting are not reported as
        // choices of the user.
        scale->GetEventSet().Mute();
        scales_ = DimScaleChoices(options_->scale_numerator, options_->scale_denominator);
        scale->ResetContent();
        // Items are appended in the order of scales_, so list position i stands for scales_[i].
        for (const auto& choice : scales_) {
            scale->InsertItem(-1, choice.text, -1, static_cast<LPARAM>(DimScaleItemData(choice)));
        }
        // A stored part below 1 counts as 1 in the lookup: 1 and 0 are looked up as 1:1.
        scale->SetCurSel(DimScaleIndex(scales_, std::max(options_->scale_numerator, 1),
                                       std::max(options_->scale_denominator, 1)));
        scale->GetEventSet().Unmute();
    }
    if (auto* decimals = FindChildByName2<SComboBoxEx>(L"cbx_dim_dotted")) {
        decimals->GetEventSet().Mute();
        // Filled only while empty. The item data counts up from 0 and is the number of decimals
        // itself, so the item "0.00" carries 2.
        if (decimals->GetCount() == 0) {
            int data = 0;
            for (const auto& text : DimDecimalsTexts()) decimals->InsertItem(-1, text, -1, data++);
        }
        // decimals outside the list leave it without a choice
        if (!SelectComboItemByData(decimals, options_->decimals, false)) decimals->SetCurSel(-1);
        decimals->GetEventSet().Unmute();
    }
}

void SDlgOptionCommon::ShowPage(int page) {
    // An unknown page is ignored: the tab, both buttons and page_ stay as they are.
    if (page != kGeneralPage && page != kDimensionPage) return;
    page_ = page;
    if (auto* tab = FindChildByName2<STabCtrl>(L"tab_option")) tab->SetCurSel(page);
    if (SWindow* general = FindChildByName(L"btn_option_common")) general->SetCheck(page == kGeneralPage);
    if (SWindow* dimension = FindChildByName(L"btn_option_dim")) dimension->SetCheck(page == kDimensionPage);
}

void SDlgOptionCommon::Apply() {
    if (!options_) {
        EndDialog(kApplied);
        return;
    }
    SWindow* default_box = FindChildByName(L"check_default_soft");
    SWindow* remind_box = FindChildByName(L"check_newfile_remind");
    // A box the layout does not have keeps the stored value, which also makes changed false.
    const bool default_viewer = default_box ? default_box->IsChecked() : options_->default_viewer;
    // Must be worked out before default_viewer is overwritten below, or it would be false every
    // time.
    const bool changed = options_->default_viewer != default_viewer;
    options_->folder_created = false;
    options_->open_gl_mode = false;
    options_->default_viewer = default_viewer;
    bool associations_ok = true;
    if (remind_box && options_->IsNewFileRemindOn() != remind_box->IsChecked()) {
        // The setter stands left of && so that it runs whatever the result so far; one failure
        // keeps associations_ok false to the end.
        associations_ok = options_->SetNewFileRemind(remind_box->IsChecked()) && associations_ok;
    }
    // set again on every apply while the box is on; taken away only when it was just switched off
    if (default_viewer || changed) associations_ok = options_->SetDefaultViewer(default_viewer) && associations_ok;
    // a list without a choice keeps what is stored
    if (auto* scale = FindChildByName2<SComboBoxEx>(L"cbx_dim_scale")) {
        const int index = scale->GetCurSel();
        // Rejects -1, the list without a choice, and any position scales_ does not cover.
        if (index >= 0 && index < static_cast<int>(scales_.size())) {
            options_->SetDimScale(scales_[static_cast<std::size_t>(index)].numerator,
                                  scales_[static_cast<std::size_t>(index)].denominator);
        }
    }
    if (auto* decimals = FindChildByName2<SComboBoxEx>(L"cbx_dim_dotted")) {
        if (decimals->GetCurSel() >= 0) {
            options_->SetDimDotted(static_cast<std::int32_t>(decimals->GetItemData(decimals->GetCurSel())));
        }
    }
    // A failed association does not hold back the other options; the dialog still ends with
    // kApplied and only the text differs.
    ToastInstance().Show(associations_ok ? L"配置已生效" : L"文件关联设置失败，其余配置已生效", L"");
    EndDialog(kApplied);
}

bool SDlgOptionCommon::OnFireEvent(EventArgs& args) {
    if (args.GetID() == EVT_CMD) {
        const std::wstring& name = args.NameFrom();
        if (name == L"btn_close" || name == L"btn_set_cancel") {
            EndDialog(kCancelled);
            return true;
        }
        if (name == L"btn_set_ok") {
            Apply();
            return true;
        }
        // Ends without Apply, so other changes made in the dialog are dropped.
        if (name == L"btn_set_scale") {
            EndDialog(kPickScale);
            return true;
        }
        if (name == L"btn_option_common" || name == L"btn_option_dim") {
            ShowPage(name == L"btn_option_common" ? kGeneralPage : kDimensionPage);
            return true;
        }
    }
    return SDlgCentred::OnFireEvent(args);
}

bool SDlgOptionCommon::OnUnhandledKey(UINT key) {
    if (key == VK_ESCAPE) {
        EndDialog(kCancelled);
        return true;
    }
    return SDlgCentred::OnUnhandledKey(key);
}

}  // namespace SOUI
