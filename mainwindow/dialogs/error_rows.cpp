/*
 * Flattens a map of failure reasons to paths into one list of rows and fills the list's panels
 * from it. SetData rebuilds the rows and then notifies the list; getView dresses a panel for one
 * position. A panel can arrive already filled from an earlier row, so getView sets height, label,
 * muting, colour and text anew for a valid position.
 */
#include "mainwindow/dialogs/error_rows.h"

#include "platform/soui/list_view.h"
#include "platform/soui/window.h"
#include "ui/helpers/text_helpers.h"

namespace SOUI {

namespace {

// The row gets the list's width before its text is fitted: a panel met for the first time has
// no size yet.
void GiveRowItsWidth(SWindow* item, int height) {
    auto* list = dynamic_cast<SListView*>(item->GetParent());
    const int width = list ? list->GetListRect().Width() : item->GetWindowRect().Width();
    const CRect rect = item->GetWindowRect();
    // A panel that already has the right size skips the move and the new layout of its children.
    if (rect.Width() == width && rect.Height() == height) return;
    item->Move(CRect(rect.left, rect.top, rect.left + width, rect.top + height));
    item->UpdateChildrenPosition();
}

}  // namespace

void CAdtrError::SetData(const FailedFileMap& failures) {
    rows_.clear();
    for (const auto& [reason, paths] : failures) {
        rows_.push_back({reason, true});
        for (const auto& path : paths) rows_.push_back({path, false});
    }
    notifyDataSetChanged();
}

int CAdtrError::getItemViewType(int position, DWORD) {
    return position >= 0 && position < getCount() && rows_[static_cast<std::size_t>(position)].header ? kReasonRow
                                                                                                        : kPathRow;
}

void CAdtrError::getView(int position, SWindow* item, pugi::xml_node xml_template) {
    if (item->GetChildrenCount() == 0) item->InitFromXml(xml_template);
    if (position < 0 || position >= getCount()) return;
    const Row& row = rows_[static_cast<std::size_t>(position)];
    SWindow* text = item->FindChildByClass(L"richedit");
    SWindow* label = item->FindChildByName(L"label_list_item");
    item->SetAttribute(L"size", row.header ? L"-2,38" : L"-2,28");
    // Heights follow the scale in percent: at 150 a heading gets 38 * 150 / 100 = 57 pixels, a
    // path row 42.
    GiveRowItsWidth(item, row.header ? 38 * item->GetScale() / 100 : 28 * item->GetScale() / 100);
    if (label) label->SetVisible(row.header, false);
    if (!text) return;
    text->EnableWindow(!row.header, false);
    if (row.header) {
        // A heading adds a mute only when none is set; a path row unmutes until none is left.
        if (!text->GetEventSet().IsMuted()) text->GetEventSet().Mute();
    } else {
        while (text->GetEventSet().IsMuted()) text->GetEventSet().Unmute();
    }
    text->SetAttribute(L"colorText", row.header ? L"#434460" : L"#99A6B6");
    item->UpdateChildrenPosition();
    text->SetWindowText(ElideTextMiddle(row.text, text, CRect()));
    text->SetToolTipText(row.text);
}

}  // namespace SOUI
