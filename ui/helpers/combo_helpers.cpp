/*
 * Selects the first combo box item that a test accepts, walking up from index 0; a null combo box
 * or no match returns before anything is changed.
 */
#include "ui/helpers/combo_helpers.h"

#include "platform/soui/combo_base.h"

namespace {

template <class Matches>
int SelectFirst(SOUI::SComboBase* combo, Matches&& matches) {
    if (!combo) return -1;
    for (int i = 0; i < combo->GetCount(); ++i) {
        if (matches(i)) {
            combo->SetCurSel(i);
            return i;
        }
    }
    return -1;
}

}  // namespace

int SelectComboItemByText(SOUI::SComboBase* combo, const std::wstring& text) {
    return SelectFirst(combo, [&](int i) { return combo->GetLBText(i) == text; }) >= 0 ? 1 : 0;
}

int SelectComboItemByData(SOUI::SComboBase* combo, LPARAM value, bool copy_text) {
    const int index = SelectFirst(combo, [&](int i) { return combo->GetListBox()->GetItemData(i) == value; });
    if (index < 0) return 0;
    // Reached only after a match, so a miss leaves the combo box's text alone.
    if (copy_text) combo->SetWindowText(combo->GetLBText(index));
    return 1;
}
