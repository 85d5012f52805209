/*
 * Does the work the conversion pages share: creating the page object for an id, tying the file
 * list and drop target to the window, and filling combos. Init must come before any event or
 * Update, since it stores the model and finds the controls. Update shows the current list and
 * running state, and the Fill helpers set combos from the options without raising events.
 * OnCommonEvent handles the start button, the open-folder button and the output folder combo, and
 * leaves the rest to the page.
 */
#include "convert/cnv_ui.h"

#include "convert/cnv_pages.h"
#include "convert/drop_target.h"
#include "convert/mdl_cnv.h"
#include "foundation/format.h"
#include "platform/soui/combo_base.h"
#include "platform/soui/event.h"
#include "platform/soui/header_ctrl.h"
#include "platform/soui/mc_list_view.h"
#include "ui/framework/ui_registry.h"
#include "ui/helpers/combo_helpers.h"
#include "ui/helpers/window_helpers.h"

using SOUI::SComboBase;
using SOUI::SWindow;

namespace {

// Changes made while the combo's events are muted raise nothing.
class MutedEvents {
public:
    // Accepts null, so a missing control needs no check here.
    explicit MutedEvents(SWindow* window) : window_(window) {
        if (window_) window_->GetEventSet().Mute();
    }
    // Unmuting in the destructor covers every way out of the scope, early returns included.
    ~MutedEvents() {
        if (window_) window_->GetEventSet().Unmute();
    }
    // A copy would unmute the same window a second time.
    MutedEvents(const MutedEvents&) = delete;
    MutedEvents& operator=(const MutedEvents&) = delete;

private:
    SWindow* window_;
};

// The header's first column title; the columns are laid again in their order and widths.
void SetFirstColumnTitle(SOUI::SMCListView* list, const std::wstring& title) {
    SOUI::SHeaderCtrl* header = list ? list->GetHeaderCtrl() : nullptr;
    // With the title unchanged there is nothing to rebuild, so the columns are laid again only
    // when the file count in the title differs.
    if (!header || header->GetItemCount() == 0 || header->GetItem(0).text == title) return;
    std::vector<SOUI::SHDITEM> items;
    // The items are copied before DeleteAllItems, because widths, sort flags and data could not be
    // read from the header afterwards.
    for (int i = 0; i < header->GetItemCount(); ++i) items.push_back(header->GetItem(i));
    items[0].text = title;
    header->DeleteAllItems();
    for (const SOUI::SHDITEM& item : items) header->InsertItem(-1, item.text, item.cx, item.sort_flag, item.data);
}

}  // namespace

CCnvUI* CCnvUI::Create(int pageId, SWindow* page) {
    switch (pageId) {
    case kPageCad2Pdf: return new CUICad2Pdf(page);
    case kPageCad2Bmp: return new CUICad2Bmp(page);
    case kPagePdf2Cad: return new CUIPdf2Cad(page);
    case kPageCad2Ver: return new CUICad2Ver(page);
    case kPageCad2Cad: return new CUICad2Cad(page);
    // An unknown id still gets a working base object; its OnEvent takes no event.
    default: return new CCnvUI(page);
    }
}

bool CCnvUI::OnEvent(SOUI::EventArgs&) { return false; }

// The controls are looked up once and kept; a page without one of them leaves a null pointer,
// which later steps check.
void CCnvUI::Init(std::shared_ptr<CCnvLst> list, CMdlCnv* model) {
    model_ = model;
    formats_ = model->GetOutputFormats();
    placeholder_ = Find(L"wnd_welcome");
    listView_ = Find<SOUI::SMCListView>(L"lst_file");
    if (listView_) listView_->SetAdapter(std::move(list));
    auto* target = new CDropTarget(model);
    if (placeholder_) RegisterDropTargetRecursive(placeholder_, target);
    if (listView_) RegisterDropTargetRecursive(listView_, target);
    // Gives up the reference held since creation; from here the registrations keep the target
    // alive.
    target->Release();
}

void CCnvUI::Update(CCnvLst& list, CCnvOptions&) {
    const bool empty = list.getCount() == 0;
    // Placeholder and list take turns: exactly one is meant to be seen, depending on whether there
    // are rows.
    if (placeholder_) placeholder_->SetVisible(empty, true);
    if (listView_) listView_->SetVisible(!empty, true);
    SetFirstColumnTitle(listView_, FormatWString(L"文件名称（%d）", list.getCount()));
    list.notifyDataSetChanged();
    if (SWindow* start = Find(L"btn_start_convert")) {
        // The same button starts and stops, so its text follows the running state; with no rows it
        // is disabled.
        start->SetWindowText(model_ && model_->IsRunning() ? L"结束转换" : L"开始转换");
        start->EnableWindow(!empty, true);
    }
}

void CCnvUI::FillFormatCombo(SComboBase* combo, const CCnvOptions& options, const std::vector<CFileFormat>& formats) {
    if (!combo) return;
    MutedEvents muted(combo);
    if (combo->GetCount() == 0)
        for (const CFileFormat& format : formats) combo->InsertItem(-1, format.description, -1, 0);
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // The extension alone is not enough, since ASCII and binary DXF share "dxf" and differ
        // only in save type. Without a match the selection is left as it is.
        if (formats[i].extension == options.fmtStr && formats[i].save_type == options.fmtVal) {
            combo->SetCurSel(static_cast<int>(i));
            break;
        }
    }
}

void CCnvUI::FillOutputFolderCombo(SComboBase* combo, SWindow* openButton, const CCnvOptions& options) {
    if (combo) {
        MutedEvents muted(combo);
        // Unlike the other combos this one is rebuilt each time, because its last row shows the
        // current outDir.
        combo->ResetContent();
        combo->InsertItem(-1, L"与源文件目录相同", -1, -1);
        combo->InsertItem(-1, L"自定义目录", -1, 1);
        combo->InsertItem(-1, options.outDir, -1, 0);
        // Selects row 0 or 2 only; row 1, "自定义目录", is a command that opens the picker, not a state
        // to show.
        combo->SetCurSel(options.srcToOutDir ? 0 : 2);
    }
    if (openButton) openButton->SetVisible(!options.srcToOutDir, true);
}

void CCnvUI::FillFixedCombo(SComboBase* combo, const OptionNames& items, int selected) {
    if (!combo) return;
    MutedEvents muted(combo);
    // Rows are added only once, so a caller with a new set of rows must empty the combo first, as
    // CUICad2Ver::TakeFormatGroup does.
    if (combo->GetCount() == 0)
        for (const auto& [value, text] : items) combo->InsertItem(-1, text, -1, value);
    SelectComboItemByData(combo, selected, false);
}

bool CCnvUI::OnCommonEvent(SOUI::EventArgs& args) {
    // An event without a sender gets an empty name, which matches no control below; the reference
    // keeps the temporary string alive to the end of the method.
    const std::wstring& name = args.Sender() ? args.Sender()->GetName() : std::wstring();
    if (args.GetID() == SOUI::EVT_CMD && name == L"btn_start_convert") {
        model_->StartOrStopAll();
        return true;
    }
    if (args.GetID() == SOUI::EVT_CMD && name == L"btn_open_dir") {
        if (model_->Prompts()) model_->Prompts()->OpenFolder(UiRegistry::Instance().GetTopWindow(), model_->Options().outDir);
        return true;
    }
    if (args.GetID() == SOUI::EVT_CB_SELCHANGE && name == L"cbx_out_dir") {
        OnOutputFolderChosen();
        return true;
    }
    return false;
}

void CCnvUI::OnOutputFolderChosen() {
    auto* combo = Find<SComboBase>(L"cbx_out_dir");
    if (!combo) return;
    // Closed first, so that the drop-down does not stay open over the folder picker.
    combo->CloseUp();
    CCnvOptions& options = model_->Options();
    // The cases are the item data set in FillOutputFolderCombo, not row numbers: -1 source folder,
    // 1 pick a folder, 0 the folder shown.
    switch (static_cast<int>(combo->GetListBox()->GetItemData(combo->GetCurSel()))) {
    case -1: options.srcToOutDir = true; break;
    case 0: options.srcToOutDir = false; break;
    case 1:
        if (model_->Prompts()) {
            const std::wstring folder = model_->Prompts()->PickOutputFolder(UiRegistry::Instance().GetTopWindow(), options.outDir);
            // An empty answer means cancelled and keeps both the old folder and srcToOutDir.
            if (!folder.empty()) {
                options.srcToOutDir = false;
                // Picking "/srv/out" stores "/srv/out/VelmoraCAD看图/", with the closing '/' that
                // outDir must have.
                options.outDir = folder + L"/" + kOutputFolderName + L"/";
            }
        }
        break;
    default: break;
    }
    // Also needed after a cancelled pick: the options are unchanged, but the combo still stands on
    // "自定义目录" until it is filled again.
    model_->RefreshUI();
}
