#pragma once
// SChromeTabCtrl ("chromeTabCtrl"): a strip of document tabs side by side, each as wide as
// "tabDesiredSize" while they fit and narrower when they do not, down to a width that still shows
// a shortened name and the close button; the tabs that fit no more are left out of the strip,
// the selected tab always shown. A new-tab button follows the last tab shown.
// A click selects a tab; its close button asks EventChromeTabClose whether it may go; the
// new-tab button inserts an empty tab, which EventChromeTabBeforeNew may refuse. Tabs are not
// dragged and changes are not animated ("enableDrag" and "animate" are taken and have no effect).
// Skins: "tabSkin" for the tabs, "closeSkin" for their close buttons, "newSkin" for the new-tab
// button; "showClose" and "showNew" hide those buttons.

#include <memory>
#include <vector>

#include "platform/soui/chrome_tab.h"
#include "platform/soui/event.h"
#include "platform/soui/skin_ref.h"

namespace SOUI {

class EventChromeTabClose final : public EventArgs {
public:
    EventChromeTabClose(SWindow* sender, SChromeTab* tab, int index);
    SChromeTab* tab;
    int index;
    // Cleared by a handler that keeps the tab.
    bool allow_close = true;
};

class EventChromeTabSelChanged final : public EventArgs {
public:
    EventChromeTabSelChanged(SWindow* sender, int old_index, int new_index);
    int old_index;
    int new_index;
};

class EventChromeTabBeforeNew final : public EventArgs {
public:
    EventChromeTabBeforeNew(SWindow* sender, int index);
    int index;  // where the tab would go
    // Cleared by a handler that refuses the tab.
    bool allow_new = true;
};

class SChromeTabCtrl : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"chromeTabCtrl";
    static constexpr const wchar_t* kNewButtonName = L"tab_new";
    static constexpr float kLeastTabWidth = 72.0f;

    SChromeTabCtrl();
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // At `index` (-1 or past the end: at the end) unless EventChromeTabBeforeNew refuses;
    // the new tab's index, or -1 when refused.
    int InsertTab(const std::wstring& title, int index = -1);
    // Removing the selected tab leaves none selected.
    bool RemoveTab(int index);
    // -1 for none; raises EventChromeTabSelChanged when the selection changes.
    bool SetCurSel(int index);
    int GetCurSel() const { return current_; }
    int GetTabCount() const { return static_cast<int>(tabs_.size()); }
    SChromeTab* GetTab(int index) const;
    int GetTabIndex(const SWindow* tab) const;
    SWindow* GetNewButton() const { return new_button_; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    void OnMoved() override { FitTabs(); }
    void OnScaleChanged(int) override { FitTabs(); }
    void OnTimer(UINT id) override;

private:
    bool OnTabCommand(EventArgs& args);
    bool OnCloseCommand(EventArgs& args);
    bool OnNewCommand(EventArgs& args);
    void Select(int index);
    // Gives every tab its place for the strip's present size.
    void FitTabs();
    // The same outside layout: the strip is laid out and painted again.
    void Refit();
    void StyleCloseButton(SWindow& button) const;

    std::vector<SChromeTab*> tabs_;                    // children of the strip, in order
    std::vector<std::unique_ptr<SWindow>> graveyard_;  // removed tabs, freed at the next turn of the loop
    SWindow* new_button_ = nullptr;                    // the last child
    int current_ = -1;
    int first_shown_ = 0;  // the first tab in the strip when not all fit
    SLayoutSize desired_width_{190.0f};
    SkinRef tab_skin_;
    SkinRef close_skin_;
    bool show_close_ = true;
};

}  // namespace SOUI
