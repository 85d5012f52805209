#pragma once
// STabCtrl ("tabctrl"): pages ("page" children) of which one shows at a time, under a row of
// tab headers that select them. "tabSize" ("w,h") sizes each header; a zero width or height
// shows no headers, for windows that choose their pages with buttons of their own.
// "animateSteps" slides the new page in over that many frames of the host's timeline (0: at
// once). "curSel" selects a page at load; "tabSkin" draws the headers (hover, pushed for the
// selected one), "tabInterval" spaces them. Pages can be added at run time, from markup, from a
// layout node or from a layout resource holding a "page" node; whatever they hold is made ready
// as an element of a live window is.

#include <memory>
#include <string>
#include <string_view>

#include "platform/soui/event.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/skin_ref.h"
#include "platform/soui/window.h"

namespace SOUI {

// A handler that sets bCancel keeps the old page.
class EventTabSelChanging final : public EventArgs {
public:
    EventTabSelChanging(SWindow* sender, int old_sel, int new_sel);
    int uOldSel;
    int uNewSel;
    bool bCancel = false;
};

class EventTabSelChanged final : public EventArgs {
public:
    EventTabSelChanged(SWindow* sender, int old_sel, int new_sel);
    int uOldSel;
    int uNewSel;
};

// One page: its "title" shows on its header.
class STabPage : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"page";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    const std::wstring& GetTitle() const { return title_; }
    void SetTitle(const std::wstring& title);

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;

private:
    std::wstring title_;
};

class STabCtrl : public SWindow, public ITimelineHandler {
public:
    static constexpr const wchar_t* kClassName = L"tabctrl";

    STabCtrl();
    ~STabCtrl() override;
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    int GetItemCount() const;
    STabPage* GetItem(int index) const;
    int GetItemIndex(const SWindow* page) const;
    // The index of the page whose name or title is `key`, or -1.
    int GetPageIndex(std::wstring_view key) const;
    int GetCurSel() const { return GetItemIndex(current_); }
    // Shows the page (EventTabSelChanging may refuse, then EventTabSelChanged); false for an
    // index out of range or a refused change. Selecting the shown page changes nothing.
    bool SetCurSel(int index);
    bool SetCurSel(std::wstring_view name_or_title);

    // The new page at `index` (-1 or past the end: at the end); the first page added is shown.
    // Null when the markup or node is no "page" or cannot be built (LastError says why).
    STabPage* InsertItem(std::wstring_view page_markup, int index = -1);
    STabPage* InsertItem(pugi::xml_node page_node, const SXmlSource* source, int index = -1);
    // The "page" node of a layout resource ("LAYOUT:page_x"); null when it has none.
    STabPage* InsertItemFromLayout(std::wstring_view layout, int index = -1);
    // Removing the shown page shows the one that takes its index (the last when it was last).
    bool RemoveItem(int index);
    void RemoveAllItems();

    void OnNextFrame() override;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    void OnChildInserted(SWindow& child) override;
    void OnChildRemoving(SWindow& child) override;
    CRect GetChildrenLayoutRect() override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT, CPoint) override {}
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;

private:
    class PagesLayout;
    friend class PagesLayout;

    CSize TabPixels() const;
    bool ShowsHeaders() const;
    CRect HeaderRect(int index) const;
    int HeaderAt(CPoint point) const;
    // Where a page stands now: 0 at rest, else its shift while the pages slide.
    int PageShift(const SWindow& page) const;
    void ShowOnly(STabPage* page);
    void StartSlide(int from, int to);
    void EndSlide();

    SLayoutSize tab_width_{100.0f};
    SLayoutSize tab_height_{30.0f};
    SLayoutSize tab_interval_{0.0f};
    SkinRef tab_skin_;
    int animate_steps_ = 0;
    STabPage* current_ = nullptr;
    int hover_header_ = -1;
    int initial_sel_ = -1;  // "curSel" given before the pages exist

    // The slide under way: the page leaving, the page arriving, and the frames shown.
    STabPage* leaving_ = nullptr;
    STabPage* arriving_ = nullptr;
    bool slide_forward_ = true;
    int frame_ = 0;
    SHostWnd* timeline_host_ = nullptr;
};

}  // namespace SOUI
