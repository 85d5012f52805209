/*
 * Keeps an ordered list of tabs, the selected index and the first tab in view, and derives the
 * strip's layout from them. Clicks arrive as EVT_CMD from the tabs and buttons and end in
 * SetCurSel, InsertTab or RemoveTab, which callers may also use directly. These update the list
 * and the index first and then refit the strip; selection events are raised last, so a handler
 * sees the finished state. Removed tabs outlive the event that removed them and are freed from a
 * timer.
 */
#include "platform/soui/chrome_tab_ctrl.h"

#include <algorithm>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/image_button.h"

namespace SOUI {

namespace {

constexpr UINT kReapTimer = 1;

// For lengths that FitTabs has already converted to pixels; the explicit unit marks them as such.
PosItem Pixels(PosItem::Kind kind, int value) {
    return PosItem{kind, SLayoutSize{static_cast<float>(value), SizeUnit::kPx}};
}

// A button drawn as a glyph when the layout gives it no skin.
void StyleGlyphButton(SWindow& button, const std::wstring& skin, const wchar_t* glyph, const wchar_t* font) {
    // With a skin the text is emptied, since the glyph would otherwise be drawn over the picture.
    if (!skin.empty()) {
        button.SetAttribute(L"skin", skin, true);
        button.SetWindowText(L"");
        return;
    }
    button.SetWindowText(glyph);
    button.SetAttribute(L"font", font, true);
    button.SetAttribute(L"colorText", L"#7a8089", true);
    button.SetAttribute(L"colorTextHover", L"#1f2328", true);
}

}  // namespace

EventChromeTabClose::EventChromeTabClose(SWindow* sender, SChromeTab* tab_, int index_)
    : EventArgs(sender, EVT_CHROMETAB_CLOSE, EventName(EVT_CHROMETAB_CLOSE)), tab(tab_), index(index_) {}

EventChromeTabSelChanged::EventChromeTabSelChanged(SWindow* sender, int old_index_, int new_index_)
    : EventArgs(sender, EVT_CHROMETAB_SELCHANGED, EventName(EVT_CHROMETAB_SELCHANGED)),
      old_index(old_index_),
      new_index(new_index_) {}

EventChromeTabBeforeNew::EventChromeTabBeforeNew(SWindow* sender, int index_)
    : EventArgs(sender, EVT_CHROMETAB_BEFORE_NEW, EventName(EVT_CHROMETAB_BEFORE_NEW)), index(index_) {}

SChromeTabCtrl::SChromeTabCtrl() {
    auto button = std::make_unique<SImageButton>();
    button->SetAttribute(L"name", kNewButtonName, true);
    StyleGlyphButton(*button, L"", L"+", L"size:18");
    // The strip owns the button as a child; the raw pointer stays for restyling, hiding and
    // placing it.
    new_button_ = InsertChild(std::move(button));
    new_button_->GetEventSet().Subscribe(EVT_CMD, this, &SChromeTabCtrl::OnNewCommand);
}

bool SChromeTabCtrl::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SChromeTabCtrl::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"tabDesiredSize")) {
        const auto size = SLayoutSize::Parse(value, SApplication::Get().GetDefaultUnit());
        // Zero, negative or unspecified widths are refused before the stored one is touched, so
        // the old width stays in force.
        if (!size || !size->IsSpecified() || size->value <= 0) return E_INVALIDARG;
        desired_width_ = *size;
        Refit();
        return S_OK;
    }
    if (EqualsNoCase(name, L"tabSkin")) {
        const HRESULT hr = tab_skin_.Set(value);
        // Restyles the tabs that exist already; later ones pick the skin up in InsertTab.
        for (SChromeTab* tab : tabs_) tab->SetAttribute(L"skin", tab_skin_.name(), true);
        return hr;
    }
    if (EqualsNoCase(name, L"closeSkin")) {
        const HRESULT hr = close_skin_.Set(value);
        for (SChromeTab* tab : tabs_) {
            if (SWindow* close = tab->GetCloseButton()) StyleCloseButton(*close);
        }
        return hr;
    }
    if (EqualsNoCase(name, L"newSkin")) {
        // No member is needed as for the tabs: the one new-tab button exists from the constructor
        // on. A skin that fails to set leaves its look unchanged.
        SkinRef skin;
        const HRESULT hr = skin.Set(value);
        if (SUCCEEDED(hr)) StyleGlyphButton(*new_button_, skin.name(), L"+", L"size:18");
        return hr;
    }
    if (EqualsNoCase(name, L"showClose")) {
        // Remembered for tabs still to come. No refit follows, because tab widths do not depend on
        // the close buttons.
        show_close_ = ParseBool(value);
        for (SChromeTab* tab : tabs_) {
            if (SWindow* close = tab->GetCloseButton()) close->SetVisible(show_close_);
        }
        return S_OK;
    }
    if (EqualsNoCase(name, L"showNew")) {
        new_button_->SetVisible(ParseBool(value));
        Refit();
        return S_OK;
    }
    // Tabs are never dragged and never animated; layouts may say so.
    if (EqualsNoCase(name, L"enableDrag") || EqualsNoCase(name, L"enableAnimate")) return S_FALSE;
    return SWindow::OnAttribute(name, value, loading);
}

void SChromeTabCtrl::StyleCloseButton(SWindow& button) const {
    StyleGlyphButton(button, close_skin_.name(), L"\u00D7", L"size:14");
}

SChromeTab* SChromeTabCtrl::GetTab(int index) const {
    return index >= 0 && index < GetTabCount() ? tabs_[static_cast<std::size_t>(index)] : nullptr;
}

int SChromeTabCtrl::GetTabIndex(const SWindow* tab) const {
    // Compares pointers without following them, so asking about a tab that has left the strip
    // simply gives -1.
    const auto it = std::find(tabs_.begin(), tabs_.end(), tab);
    return it == tabs_.end() ? -1 : static_cast<int>(it - tabs_.begin());
}

int SChromeTabCtrl::InsertTab(const std::wstring& title, int index) {
    const int at = index < 0 || index > GetTabCount() ? GetTabCount() : index;
    // Asked before anything is created, so a refusal leaves the strip as it was. If no handler
    // runs, allow_new keeps its default and the tab goes in.
    EventChromeTabBeforeNew before(this, at);
    FireEvent(before);
    if (!before.allow_new) return -1;

    auto tab = std::make_unique<SChromeTab>();
    tab->SetWindowText(title);
    if (!tab_skin_.empty()) tab->SetAttribute(L"skin", tab_skin_.name(), true);
    auto close = std::make_unique<SImageButton>();
    close->SetAttribute(L"name", SChromeTab::kCloseButtonName, true);
    // In the tab's right padding, clear of its name, however narrow the tab.
    close->GetLayoutParam().pos = {PosItem{PosItem::Kind::kEnd, SLayoutSize{-6.0f}},
                                   PosItem{PosItem::Kind::kCenter, SLayoutSize{-8.0f}},
                                   PosItem{PosItem::Kind::kSize, SLayoutSize{16.0f}},
                                   PosItem{PosItem::Kind::kSize, SLayoutSize{16.0f}}};
    StyleCloseButton(*close);
    close->SetVisible(show_close_, false);
    close->GetEventSet().Subscribe(EVT_CMD, this, &SChromeTabCtrl::OnCloseCommand);
    tab->InsertChild(std::move(close));
    tab->GetEventSet().Subscribe(EVT_CMD, this, &SChromeTabCtrl::OnTabCommand);

    auto* raw = static_cast<SChromeTab*>(InsertChild(std::move(tab)));
    // The order of the tabs lives in this list alone: InsertChild is given no position, and
    // FitTabs places the tabs by their index here.
    tabs_.insert(tabs_.begin() + at, raw);
    // Keeps the same tab selected: with tab 1 selected, an insertion at 0 moves the selection to
    // 2. With none selected, -1 is below any position and stays.
    if (current_ >= at) ++current_;
    Refit();
    return at;
}

bool SChromeTabCtrl::RemoveTab(int index) {
    SChromeTab* tab = GetTab(index);
    if (!tab) return false;
    tabs_.erase(tabs_.begin() + index);
    // The tab may be the sender of the event being handled: it goes at the next turn of the
    // loop, not under its own feet.
    graveyard_.push_back(RemoveChild(tab));
    // Further removals before the timer fires just join the graveyard and are freed together.
    SetTimer(kReapTimer, 1);
    const int old = current_;
    if (current_ == index)
        current_ = -1;
    else if (current_ > index)
        --current_;
    Refit();
    // Raised only when the selected tab itself went. A selection that merely moved down by one is
    // still the same tab and stays silent.
    if (old == index) {
        EventChromeTabSelChanged changed(this, old, -1);
        FireEvent(changed);
    }
    return true;
}

void SChromeTabCtrl::OnTimer(UINT id) {
    if (id != kReapTimer) {
        SWindow::OnTimer(id);
        return;
    }
    // Stopped at its first tick, as the timer serves one clearing; the next removal starts it
    // again.
    KillTimer(kReapTimer);
    graveyard_.clear();
}

bool SChromeTabCtrl::SetCurSel(int index) {
    if (index < -1 || index >= GetTabCount()) return false;
    if (index == current_) return true;
    const int old = current_;
    // The index and the checked states change before the event, so a handler that reads GetCurSel
    // gets the new selection.
    current_ = index;
    for (int i = 0; i < GetTabCount(); ++i) {
        const bool selected = i == index;
        tabs_[static_cast<std::size_t>(i)]->ModifyState(selected ? WndState_Check : 0, selected ? 0 : WndState_Check,
                                                        true);
    }
    if (index >= 0) Refit();  // into view
    EventChromeTabSelChanged changed(this, old, index);
    FireEvent(changed);
    return true;
}

bool SChromeTabCtrl::OnTabCommand(EventArgs& args) {
    SetCurSel(GetTabIndex(args.Sender()));
    return true;
}

bool SChromeTabCtrl::OnCloseCommand(EventArgs& args) {
    // InsertTab puts the close button directly into its tab, so the sender's parent is the tab to
    // close.
    auto* tab = static_cast<SChromeTab*>(args.Sender()->GetParent());
    const int index = GetTabIndex(tab);
    if (index < 0) return true;
    EventChromeTabClose closing(this, tab, index);
    FireEvent(closing);
    // Looked up again, since the handler may have inserted or removed tabs. If it removed this
    // one, the graveyard still holds it, the index is -1 and RemoveTab does nothing.
    if (closing.allow_close) RemoveTab(GetTabIndex(tab));
    return true;
}

bool SChromeTabCtrl::OnNewCommand(EventArgs&) {
    // Appended at the end and not selected.
    InsertTab(L"");
    return true;
}

void SChromeTabCtrl::FitTabs() {
    const CRect content = GetContentRect();
    const int button = new_button_->IsVisible() ? LengthToPixels(SLayoutSize{28.0f}) : 0;
    const int gap = LengthToPixels(SLayoutSize{4.0f});
    const int count = GetTabCount();
    // What is left for tabs once the new-tab button and its gap are taken off: a strip of 800 at
    // one pixel per unit leaves 800 - 28 - 4 = 768.
    const int room = static_cast<int>(content.Width()) - button - gap;
    // Narrower, a tab would show neither its name nor its close button: the tabs that do not
    // fit at this width are left out, the selected one always in view.
    const int least = LengthToPixels(SLayoutSize{kLeastTabWidth});
    // 768 / 72 gives at most 10 tabs. At least one stays even in a strip too narrow for it, and an
    // empty strip skips the clamp, whose upper bound would lie below its lower one.
    const int shown = count ? std::clamp(room / least, 1, count) : 0;
    // Scrolls just far enough to show the selection. With 21 tabs and 10 in view, selecting 20
    // moves the first to 11; selecting 12 then changes nothing, and selecting 3 moves it to 3. The
    // last clamp pulls the view back after removals, so no room stays empty while tabs are hidden.
    if (current_ >= 0 && current_ < first_shown_) first_shown_ = current_;
    if (current_ >= first_shown_ + shown) first_shown_ = current_ - shown + 1;
    first_shown_ = std::clamp(first_shown_, 0, count - shown);
    // Shares the room evenly and caps it at the desired width: 10 tabs get 768 / 10 = 76, while 3
    // would get 256 and are held to 190.
    const int width = shown ? std::min(std::max(room / shown, least), LengthToPixels(desired_width_)) : 0;
    int x = 0;
    for (int i = 0; i < count; ++i) {
        SChromeTab* tab = tabs_[static_cast<std::size_t>(i)];
        const bool in_view = i >= first_shown_ && i < first_shown_ + shown;
        tab->SetVisible(in_view, false);
        if (!in_view) continue;
        tab->GetLayoutParam().pos = {Pixels(PosItem::Kind::kStart, x), Pixels(PosItem::Kind::kStart, 0),
                                     Pixels(PosItem::Kind::kSize, width), Pixels(PosItem::Kind::kEnd, 0)};
        x += width;
    }
    // Shifted up by half its height from the middle: a 28-pixel button in a strip 36 high starts
    // at 4.
    new_button_->GetLayoutParam().pos = {Pixels(PosItem::Kind::kStart, x + gap),
                                         Pixels(PosItem::Kind::kCenter, -button / 2),
                                         Pixels(PosItem::Kind::kSize, button), Pixels(PosItem::Kind::kSize, button)};
}

void SChromeTabCtrl::Refit() {
    FitTabs();
    RequestRelayout();
    Invalidate();
}

}  // namespace SOUI
