/*
 * Makes toggle buttons exclude each other within a group, which is found anew on each use among
 * the children of the same parent. Checking one, by whatever route changes its state, arrives in
 * OnStateChanged, and that unchecks the others. The arrow keys walk the same member list and click
 * the next usable button, so they rely on the click to move the check. Checks set while the layout
 * loads skip the exclusion.
 */
#include "platform/soui/radio_box.h"

#include <algorithm>

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_palette.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

bool SRadioBox::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SRadioBox::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"group")) {
        group_ = Trim(value);
        return S_FALSE;
    }
    if (loading && (EqualsNoCase(name, L"checked") || EqualsNoCase(name, L"check"))) {
        // OnStateChanged reads this flag during the call below and leaves the other members alone.
        // It is lowered straight afterwards so that later checks do clear the group.
        loading_check_ = true;
        const HRESULT hr = SToggleButton::OnAttribute(name, value, loading);
        loading_check_ = false;
        return hr;
    }
    return SToggleButton::OnAttribute(name, value, loading);
}

std::vector<SRadioBox*> SRadioBox::GroupMembers() const {
    std::vector<SRadioBox*> members;
    const SWindow* parent = GetParent();
    if (!parent) {
        // A button without a parent is its own group, so OnKeyDown can count on finding itself in
        // the list.
        members.push_back(const_cast<SRadioBox*>(this));
        return members;
    }
    for (std::size_t i = 0; i < parent->GetChildrenCount(); ++i) {
        auto* radio = dynamic_cast<SRadioBox*>(parent->GetChild(i));
        // Group names are compared exactly, so "A" and "a" are two groups.
        if (radio && radio->group_ == group_) members.push_back(radio);
    }
    return members;
}

void SRadioBox::OnStateChanged(DWORD old_state, DWORD new_state) {
    // Only the step from unchecked to checked counts. Unchecking the others brings each of them
    // here too, but without the check bit, so the calls do not go back and forth.
    if ((new_state & WndState_Check) && !(old_state & WndState_Check) && !loading_check_) {
        for (SRadioBox* other : GroupMembers()) {
            if (other != this) other->ModifyState(0, WndState_Check, true);
        }
    }
    SToggleButton::OnStateChanged(old_state, new_state);
}

// The arrows check the next or previous enabled choice of the group, as a click would.
void SRadioBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    int step = 0;
    if (key == VK_DOWN || key == VK_RIGHT) step = 1;
    if (key == VK_UP || key == VK_LEFT) step = -1;
    if (step == 0) {
        SToggleButton::OnKeyDown(key, repeat, flags);
        return;
    }
    const auto members = GroupMembers();
    const auto self = std::find(members.begin(), members.end(), this);
    const int count = static_cast<int>(members.size());
    int index = static_cast<int>(self - members.begin());
    for (int tries = 1; tries < count; ++tries) {
        // Adding count keeps the index from going negative: from the first of three, a step back
        // gives (0 - 1 + 3) % 3 = 2, the last. The loop makes at most count - 1 tries, so it stops
        // before reaching this button again, and the check stays put if no other is usable.
        index = (index + step + count) % count;
        SRadioBox* next = members[static_cast<std::size_t>(index)];
        if (!next->IsVisible(true) || next->IsDisabled(true)) continue;
        next->SetFocus();
        next->OnClick();
        return;
    }
}

void SRadioBox::DrawDefaultMark(SRenderTarget& rt, const CRect& mark) {
    const DWORD state = GetState();
    const bool disabled = (state & WndState_Disable) != 0;
    const bool hot = (state & (WndState_Hover | WndState_PushDown)) && !disabled;
    const CSize round(mark.Width() / 2, mark.Height() / 2);
    COLORREF ring = hot ? palette::kAccent : palette::kBorder;
    if (IsChecked()) ring = palette::kAccent;
    if (disabled) ring = IsChecked() ? palette::kAccentDisabled : palette::kBorderDisabled;
    rt.FillRoundRect(mark, round, ring);
    CRect inner = mark;
    // The white centre is what the ring leaves over. A checked mark 16 pixels wide gets a ring of
    // 16 * 3 / 10 = 4 and a centre of 8; an unchecked one gets a thin outline.
    const int ring_width = IsChecked() ? std::max(2, mark.Width() * 3 / 10) : 1;
    inner.DeflateRect(RECT{ring_width, ring_width, ring_width, ring_width});
    rt.FillRoundRect(inner, CSize(inner.Width() / 2, inner.Height() / 2),
                     disabled ? palette::kFaceDisabled : palette::kWhite);
}

}  // namespace SOUI
