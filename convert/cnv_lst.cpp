#include "convert/cnv_lst.h"

#include "convert/page_number.h"
#include "convert/style_class.h"
#include "foundation/format.h"
#include "foundation/path_parts.h"
#include "platform/soui/event.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/progress.h"
#include "ui/controls/edit_ex.h"
#include "ui/helpers/text_helpers.h"

using SOUI::SWindow;

namespace {

int PanelIndexOf(SWindow* window) {
    for (; window; window = window->GetParent())
        if (auto* panel = dynamic_cast<SOUI::SItemPanel*>(window)) return panel->GetItemIndex();
    return -1;
}

void SetClass(SWindow* window, const wchar_t* style) { ApplyStyleClass(window, style); }

// Marks a row panel whose buttons and edits already tell this list.
constexpr ULONG_PTR kSubscribedPanel = 0x436E764C;

}  // namespace

void CCnvLst::Add(std::shared_ptr<CCnvModel> row) {
    const std::wstring key = row->sourcePath;
    rows_.Set(key, std::move(row));
    notifyDataSetChanged();
}

void CCnvLst::Remove(const std::wstring& path) {
    rows_.Remove(path);
    SelClear();
    notifyDataSetChanged();
}

void CCnvLst::Clear() {
    rows_.Clear();
    SelClear();
    notifyDataSetChanged();
}

CCnvModel* CCnvLst::Row(int position) const {
    if (position < 0 || static_cast<std::uint64_t>(position) >= rows_.Size()) return nullptr;
    return rows_.At(static_cast<std::uint64_t>(position)).get();
}

std::wstring CCnvLst::GetColumnName(int column) const { return L"col" + std::to_wstring(column + 1); }

void ShowRowState(SWindow* panel, const CCnvModel& row) {
    SWindow* progressCell = panel->FindChildByName(L"wnd_pgrs");
    SWindow* okCell = panel->FindChildByName(L"wnd_ok");
    SWindow* failCell = panel->FindChildByName(L"wnd_fail");
    SWindow* percent = panel->FindChildByName(L"txt_state");
    auto* bar = panel->FindChildByName2<SOUI::SProgress>(L"pgrs_convert");
    SWindow* control = panel->FindChildByName(L"btn_control");
    for (SWindow* cell : {progressCell, okCell, failCell})
        if (cell) cell->SetVisible(false, false);
    const int progress = row.progress->load();
    switch (row.state) {
    case kRowWaiting:
        if (progressCell) progressCell->SetVisible(true, false);
        if (percent) percent->SetVisible(false, false);
        SetClass(bar, L"cvcls_prgs_ok");
        SetClass(control, L"cvcls_lst_start");
        break;
    case kRowConverting:
        if (progressCell) progressCell->SetVisible(true, false);
        if (percent) {
            percent->SetVisible(true, false);
            percent->SetWindowText(FormatWString(L"%d%%", progress));
        }
        SetClass(bar, L"cvcls_prgs_ok");
        SetClass(control, L"cvcls_lst_end");
        break;
    case kRowSucceeded:
        if (okCell) okCell->SetVisible(true, false);
        SetClass(bar, L"cvcls_prgs_ok");
        SetClass(control, L"cvcls_lst_restart");
        break;
    case kRowFailed:
        if (failCell) failCell->SetVisible(true, false);
        SetClass(bar, L"cvcls_prgs_fail");
        SetClass(control, L"cvcls_lst_restart");
        if (SWindow* icon = panel->FindChildByName(L"img_fail")) icon->SetToolTipText(row.errorText);
        break;
    default: break;
    }
    if (bar) bar->SetValue(progress);
    panel->Invalidate();
}

void CCnvLst::getView(int position, SWindow* item, pugi::xml_node xml_template) {
    const CCnvModel* row = Row(position);
    if (!row) return;
    if (item->GetChildrenCount() == 0) item->CreateChildren(xml_template);
    if (item->GetUserData() != kSubscribedPanel) {
        item->SetUserData(kSubscribedPanel);
        // One subscription per button and edit of the panel; the row comes from the panel when
        // the event arrives, so a recycled panel acts on the row it shows.
        for (const wchar_t* name : {L"btn_control", L"btn_file", L"btn_delete"})
            if (SWindow* button = item->FindChildByName(name))
                button->GetEventSet().Subscribe(SOUI::EVT_CMD, [this](SOUI::EventArgs& args) { return OnRowButton(args); });
        for (const wchar_t* name : {L"txt_pagestart", L"txt_pageend"})
            if (SWindow* edit = item->FindChildByName(name))
                edit->GetEventSet().Subscribe(SOUI::EVT_EDIT_STATE_CHANGED,
                                              [this](SOUI::EventArgs& args) { return OnPageEdited(args); });
    }
    if (SWindow* size = item->FindChildByName(L"txt_filesize")) size->SetWindowText(row->sizeText);
    if (SWindow* pages = item->FindChildByName(L"txt_pagesize")) pages->SetWindowText(std::to_wstring(row->pageTotal));
    const std::pair<const wchar_t*, int> pageEdits[] = {{L"txt_pagestart", row->firstPage}, {L"txt_pageend", row->lastPage}};
    for (const auto& [name, page] : pageEdits) {
        auto* edit = item->FindChildByName2<SOUI::SCtrlEditEx>(name);
        if (edit && !edit->IsEditing()) edit->SetWindowText(std::to_wstring(page));
    }
    if (SWindow* name = item->FindChildByName(L"txt_filename")) {
        // A cell not laid out yet has no width to fit into: the whole name until it has.
        const std::wstring file = GetFileNamePart(row->sourcePath, true);
        name->SetWindowText(name->GetContentRect().Width() > 0 ? ElideTextMiddle(file, name, SOUI::CRect()) : file);
        name->SetToolTipText(row->sourcePath);
    }
    ShowRowState(item, *row);
}

bool CCnvLst::OnRowButton(SOUI::EventArgs& args) {
    CCnvModel* row = Row(PanelIndexOf(args.Sender()));
    if (!row) return false;
    const std::wstring& name = args.Sender()->GetName();
    if (name == L"btn_control" && row->controlCallback) {
        row->controlCallback(row);
    } else if (name == L"btn_file" && row->revealCallback) {
        row->revealCallback(row->outputPath.empty() ? row->sourcePath : row->outputPath);
    } else if (name == L"btn_delete" && row->removeCallback) {
        row->removeCallback(row);  // may remove the row: not used afterwards
    }
    notifyDataSetChanged();
    return false;
}

bool CCnvLst::OnPageEdited(SOUI::EventArgs& args) {
    auto* changed = dynamic_cast<SOUI::SEvtEditStateChanged*>(&args);
    if (!changed || changed->bEditing) return false;
    CCnvModel* row = Row(PanelIndexOf(args.Sender()));
    if (!row) return false;
    const int value = ClampTypedPage(args.Sender()->GetWindowText(), row->pageTotal);
    if (args.Sender()->GetName() == L"txt_pagestart")
        row->firstPage = value;
    else
        row->lastPage = value;
    notifyDataSetChanged();
    return false;
}
