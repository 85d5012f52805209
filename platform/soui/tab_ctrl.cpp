/*
 * Shows one page child at a time and paints a row of clickable headers above it. Insertion,
 * removal, "curSel" and SetCurSel switch pages through ShowOnly, which sets current_ and the
 * visibility of the pages; only SetCurSel raises events and may start a slide. During a slide
 * leaving_ and arriving_ are both shown, OnNextFrame counts frame_ up and asks for a new layout,
 * and PagesLayout offsets the two by PageShift until EndSlide. Indexes count page children only,
 * so they can differ from child positions.
 */
#include "platform/soui/tab_ctrl.h"

#include <algorithm>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/layout.h"
#include "platform/soui/text_format.h"
#include "platform/soui/xml_source.h"

namespace SOUI {

EventTabSelChanging::EventTabSelChanging(SWindow* sender, int old_sel, int new_sel)
    : EventArgs(sender, EVT_TAB_SELCHANGING, EventName(EVT_TAB_SELCHANGING)), uOldSel(old_sel), uNewSel(new_sel) {}

EventTabSelChanged::EventTabSelChanged(SWindow* sender, int old_sel, int new_sel)
    : EventArgs(sender, EVT_TAB_SELCHANGED, EventName(EVT_TAB_SELCHANGED)), uOldSel(old_sel), uNewSel(new_sel) {}

// --- page ------------------------------------------------------------------------------------

bool STabPage::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

void STabPage::SetTitle(const std::wstring& title) {
    title_ = title;
    // The title is painted by the tab control's OnPaint, not by the page, so the parent must
    // repaint.
    if (SWindow* parent = GetParent()) parent->Invalidate();
}

HRESULT STabPage::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"title")) {
        SetTitle(std::wstring(value));
        return S_FALSE;
    }
    return SWindow::OnAttribute(name, value, loading);
}

// --- layout of the pages ---------------------------------------------------------------------

// Every shown page fills the area under the headers, shifted while pages slide.
class STabCtrl::PagesLayout final : public ILayout {
public:
    explicit PagesLayout(STabCtrl& tabs) : tabs_(tabs) {}
    void LayoutChildren(SWindow& parent, const CRect& content) override {
        for (std::size_t i = 0; i < parent.GetChildrenCount(); ++i) {
            SWindow* page = parent.GetChild(i);
            // A hidden page keeps its old place; ShowOnly asks for a new layout when it shows one.
            if (!page->IsVisible()) continue;
            CRect at = content;
            at.OffsetRect(tabs_.PageShift(*page), 0);
            page->Move(at);
        }
    }
    // Hidden pages count too, so the control's measured size doesn't change with the selection.
    // Width and height may come from different pages.
    CSize MeasureChildren(SWindow& parent, int width, int height) override {
        CSize most;
        for (std::size_t i = 0; i < parent.GetChildrenCount(); ++i) {
            const CSize size = ChildSize(*parent.GetChild(i), width, height);
            most = CSize(std::max(most.cx, size.cx), std::max(most.cy, size.cy));
        }
        return most;
    }

private:
    STabCtrl& tabs_;
};

// --- control ---------------------------------------------------------------------------------

STabCtrl::STabCtrl() { SetLayout(std::make_unique<PagesLayout>(*this)); }

// The host holds a pointer to this control while a slide runs, so it must be unregistered before
// the control goes.
STabCtrl::~STabCtrl() { EndSlide(); }

bool STabCtrl::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT STabCtrl::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    const SizeUnit unit = SApplication::Get().GetDefaultUnit();
    if (EqualsNoCase(name, L"tabSize")) {
        const auto parts = SplitList(value, L',');
        if (parts.size() != 2) return E_INVALIDARG;
        const auto width = SLayoutSize::Parse(parts[0], unit), height = SLayoutSize::Parse(parts[1], unit);
        // Both sizes are checked before either is stored, so a bad pair changes nothing.
        if (!width || !height || width->value < 0 || height->value < 0) return E_INVALIDARG;
        tab_width_ = *width;
        tab_height_ = *height;
        return S_OK;
    }
    if (EqualsNoCase(name, L"tabWidth") || EqualsNoCase(name, L"tabHeight") || EqualsNoCase(name, L"tabInterval")) {
        const auto size = SLayoutSize::Parse(value, unit);
        if (!size || size->value < 0) return E_INVALIDARG;
        (EqualsNoCase(name, L"tabWidth") ? tab_width_ : EqualsNoCase(name, L"tabHeight") ? tab_height_ : tab_interval_) =
            *size;
        return S_OK;
    }
    if (EqualsNoCase(name, L"animateSteps")) {
        const auto steps = ParseInteger(value);
        // 0 turns sliding off: SetCurSel then starts no slide.
        if (!steps || *steps < 0 || *steps > 100) return E_INVALIDARG;
        animate_steps_ = static_cast<int>(*steps);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"curSel")) {
        const auto index = ParseInteger(value);
        if (!index || *index < 0) return E_INVALIDARG;
        // While the markup is still loading the page may not exist yet; the index waits here for
        // OnChildInserted.
        initial_sel_ = static_cast<int>(*index);
        if (STabPage* page = GetItem(initial_sel_)) ShowOnly(page);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"tabSkin")) return tab_skin_.Set(value);
    return SWindow::OnAttribute(name, value, loading);
}

// --- pages -----------------------------------------------------------------------------------

int STabCtrl::GetItemCount() const {
    int count = 0;
    for (std::size_t i = 0; i < GetChildrenCount(); ++i) count += dynamic_cast<STabPage*>(GetChild(i)) ? 1 : 0;
    return count;
}

STabPage* STabCtrl::GetItem(int index) const {
    if (index < 0) return nullptr;
    for (std::size_t i = 0; i < GetChildrenCount(); ++i) {
        // The index drops only at pages. For index 1 and the children page, other, page, the first
        // page lowers it to 0, the other child is passed over and the last page is returned.
        if (auto* page = dynamic_cast<STabPage*>(GetChild(i)); page && index-- == 0) return page;
    }
    return nullptr;
}

// Counts the pages before the given child. Null, or a window that is not a child, gives -1.
int STabCtrl::GetItemIndex(const SWindow* page) const {
    int index = 0;
    for (std::size_t i = 0; page && i < GetChildrenCount(); ++i) {
        SWindow* child = GetChild(i);
        if (child == page) return index;
        if (dynamic_cast<STabPage*>(child)) ++index;
    }
    return -1;
}

int STabCtrl::GetPageIndex(std::wstring_view key) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        const STabPage* page = GetItem(i);
        // The first page that matches by name or title wins. The -1 for no match makes SetCurSel
        // return false.
        if (page->GetName() == key || page->GetTitle() == key) return i;
    }
    return -1;
}

void STabCtrl::OnChildInserted(SWindow& child) {
    auto* page = dynamic_cast<STabPage*>(&child);
    if (!page) return;
    // The first page shows, or the page "curSel" asked for once it exists; the others wait.
    const bool wanted = initial_sel_ >= 0 ? GetItemIndex(page) == initial_sel_ : current_ == nullptr;
    if (wanted) initial_sel_ = -1;
    // With "curSel" 2, page 0 shows at first because nothing else does, page 1 is hidden, and page
    // 2 takes over when it arrives. If the wanted page never comes, page 0 stays.
    if (wanted || !current_) {
        ShowOnly(page);
    } else {
        page->SetVisible(false, false);
    }
}

void STabCtrl::OnChildRemoving(SWindow& child) {
    // The slide holds plain pointers to both pages, so it must end before either one is destroyed.
    if (&child == leaving_ || &child == arriving_) EndSlide();
    if (&child != current_) return;
    // The page that takes the shown page's index shows next (the previous one when it was last).
    const int index = GetItemIndex(&child);
    STabPage* next = GetItem(index + 1);
    if (!next) next = GetItem(index - 1);
    // Cleared first, so that no pointer to the removed page is left when it was the only one. The
    // child is still in the list here, which is why its neighbours are found at index + 1 and
    // index - 1.
    current_ = nullptr;
    if (next) ShowOnly(next);
}

// Switches at once and without events. Any running slide is ended first, while current_ still
// names the page it was bringing in.
void STabCtrl::ShowOnly(STabPage* page) {
    EndSlide();
    current_ = page;
    for (std::size_t i = 0; i < GetChildrenCount(); ++i) {
        if (auto* each = dynamic_cast<STabPage*>(GetChild(i))) each->SetVisible(each == page, false);
    }
    RequestRelayout();
    Invalidate();
}

// Returns true without events when the page already shows, and false when there is no such page or
// a handler of the changing event cancels. The changed event comes as soon as the switch is made,
// not when the slide ends.
bool STabCtrl::SetCurSel(int index) {
    STabPage* page = GetItem(index);
    if (!page) return false;
    if (page == current_) return true;
    const int old = GetCurSel();
    EventTabSelChanging changing(this, old, index);
    FireEvent(changing);
    if (changing.bCancel) return false;
    // Remembered before ShowOnly replaces current_; with no earlier page there is nothing to slide
    // out.
    STabPage* leaving = current_;
    ShowOnly(page);
    if (leaving && animate_steps_ > 0) StartSlide(old, index);
    EventTabSelChanged changed(this, old, index);
    FireEvent(changed);
    return true;
}

bool STabCtrl::SetCurSel(std::wstring_view name_or_title) { return SetCurSel(GetPageIndex(name_or_title)); }

STabPage* STabCtrl::InsertItem(pugi::xml_node page_node, const SXmlSource* source, int index) {
    SApplication& app = SApplication::Get();
    if (!EqualsNoCase(FromUtf8(page_node.name()), STabPage::kClassName)) {
        app.SetLastError(L"a tab control takes \"page\" elements, not \"" + FromUtf8(page_node.name()) + L"\"");
        return nullptr;
    }
    // Before the page now at `index`, or after the last child.
    std::size_t position = GetChildrenCount();
    if (const STabPage* before = GetItem(index)) {
        while (position > 0 && GetChild(position - 1) != before) --position;
        // The loop stops one past the page at `index`; this step lands on it, so the new page
        // takes its position and pushes it back.
        --position;
    }
    auto* page = static_cast<STabPage*>(InsertChildAt(std::make_unique<STabPage>(), position));
    if (!page->InitFromXml(page_node, source)) {
        // The page is already a child when its markup is read, so a failure has to take it out
        // again.
        DestroyChild(page);
        return nullptr;
    }
    return page;
}

STabPage* STabCtrl::InsertItem(std::wstring_view page_markup, int index) {
    pugi::xml_document doc;
    const std::string text = ToUtf8(page_markup);
    if (!doc.load_buffer(text.data(), text.size())) {
        SApplication::Get().SetLastError(L"<markup>: not well-formed: " + std::wstring(page_markup));
        return nullptr;
    }
    // Markup given as a string has no source document to pass on.
    return InsertItem(doc.document_element(), nullptr, index);
}

STabPage* STabCtrl::InsertItemFromLayout(std::wstring_view layout, int index) {
    SApplication& app = SApplication::Get();
    std::wstring error;
    const SXmlSource* source = app.LoadXml(ResourceId::Parse(std::wstring(layout)), error);
    if (!source) {
        app.SetLastError(L"cannot load the page layout " + std::wstring(layout) + L": " + error);
        return nullptr;
    }
    pugi::xml_node page = source->doc().child("page");
    // The page may be the top element of the layout or a direct child of it.
    if (!page) page = source->doc().document_element().child("page");
    if (!page) {
        app.SetLastError(L"the layout " + std::wstring(layout) + L" holds no \"page\"");
        return nullptr;
    }
    return InsertItem(page, source, index);
}

bool STabCtrl::RemoveItem(int index) {
    STabPage* page = GetItem(index);
    return page && DestroyChild(page);
}

void STabCtrl::RemoveAllItems() {
    // Goes from the end down, so the indexes of the pages still to be removed don't shift.
    for (int i = GetItemCount() - 1; i >= 0; --i) RemoveItem(i);
}

// --- sliding ---------------------------------------------------------------------------------

void STabCtrl::StartSlide(int from, int to) {
    SHostWnd* host = GetContainer();
    STabPage* leaving = GetItem(from);
    // Without a host window, or while the control is hidden, the switch ShowOnly made simply
    // stands.
    if (!host || !host->GetHwnd() || !IsVisible(true) || !leaving) return;
    leaving_ = leaving;
    // Relies on ShowOnly having run: current_ is already the new page, and the old one was hidden
    // and has to be shown again below.
    arriving_ = current_;
    slide_forward_ = to > from;
    frame_ = 0;
    leaving_->SetVisible(true, false);
    timeline_host_ = host;
    host->RegisterTimelineHandler(this);
    RequestRelayout();
}

void STabCtrl::OnNextFrame() {
    if (!leaving_) return;
    // With 10 steps, frames 1 to 9 move the pages and the tenth ends the slide.
    if (++frame_ >= animate_steps_) {
        EndSlide();
        return;
    }
    RequestRelayout();
    Invalidate();
}

void STabCtrl::EndSlide() {
    if (timeline_host_) timeline_host_->UnregisterTimelineHandler(this);
    timeline_host_ = nullptr;
    if (!leaving_) return;
    STabPage* leaving = leaving_;
    // Cleared before the layout is asked for, so PageShift gives 0 and the page that stays lands
    // in its final place.
    leaving_ = arriving_ = nullptr;
    if (leaving != current_) leaving->SetVisible(false, false);
    RequestRelayout();
    Invalidate();
}

int STabCtrl::PageShift(const SWindow& page) const {
    if (!leaving_ || animate_steps_ <= 0) return 0;
    const int width = GetContentRect().Width();
    // With a width of 200, 10 steps and frame 3, done is 60. Going forward, the leaving page is
    // shifted by -60 and the arriving one by 140, so their edges keep touching; going back, the
    // signs are reversed.
    const int done = width * frame_ / animate_steps_;
    // Going forward the pages move to the left: the new one comes in from the right.
    const int direction = slide_forward_ ? -1 : 1;
    if (&page == leaving_) return direction * done;
    if (&page == arriving_) return direction * (done - width);
    return 0;
}

// --- headers ---------------------------------------------------------------------------------

CSize STabCtrl::TabPixels() const { return CSize(LengthToPixels(tab_width_), LengthToPixels(tab_height_)); }

bool STabCtrl::ShowsHeaders() const {
    const CSize size = TabPixels();
    // A zero width or height hides the headers: nothing is painted or hit, and the pages get the
    // whole content area.
    return size.cx > 0 && size.cy > 0;
}

CRect STabCtrl::GetChildrenLayoutRect() {
    CRect area = GetContentRect();
    // Headers taller than the content leave an empty area, not one with crossed edges.
    if (ShowsHeaders()) area.top = std::min(area.bottom, area.top + TabPixels().cy);
    return area;
}

CRect STabCtrl::HeaderRect(int index) const {
    const CRect content = GetContentRect();
    const CSize size = TabPixels();
    // Headers of 80 pixels with an interval of 4 start 84 apart, so the third is at 168. A point
    // in the gap hits none.
    const int left = content.left + index * (size.cx + LengthToPixels(tab_interval_));
    return CRect(left, content.top, left + size.cx, content.top + size.cy);
}

int STabCtrl::HeaderAt(CPoint point) const {
    if (!ShowsHeaders()) return -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HeaderRect(i).PtInRect(point)) return i;
    }
    return -1;
}

void STabCtrl::OnPaint(SRenderTarget& rt) {
    if (!ShowsHeaders()) return;
    ISkinObj* skin = tab_skin_.Get(GetScale());
    rt.SelectFont(GetFont(), GetScale());
    const int selected = GetCurSel();
    for (int i = 0; i < GetItemCount(); ++i) {
        const CRect header = HeaderRect(i);
        // The selected header keeps its look under the mouse.
        const DWORD state = i == selected ? WndState_PushDown : (i == hover_header_ ? WndState_Hover : WndState_Normal);
        if (skin) {
            skin->Draw(rt, header, state, 255, GetColorize());
        } else if (i == selected) {
            rt.FillSolidRect(header, RGBA(0xE8, 0xF0, 0xFE, 255));
            const int line = std::max(1, LengthToPixels(SLayoutSize{2.0f}));
            rt.FillSolidRect(CRect(header.left, header.bottom - line, header.right, header.bottom),
                             RGBA(0x1A, 0x73, 0xE8, 255));
        } else if (i == hover_header_) {
            rt.FillSolidRect(header, RGBA(0xF1, 0xF3, 0xF4, 255));
        }
        rt.DrawText(GetItem(i)->GetTitle(), header, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
                    GetTextColor());
    }
}

void STabCtrl::OnLButtonDown(UINT, CPoint point) {
    if (const int index = HeaderAt(point); index >= 0) SetCurSel(index);
}

void STabCtrl::OnMouseMove(UINT, CPoint point) {
    const int hover = HeaderAt(point);
    // Repaints only when the mouse crosses into another header, not on every move.
    if (hover == hover_header_) return;
    hover_header_ = hover;
    Invalidate();
}

void STabCtrl::OnMouseLeave() {
    SWindow::OnMouseLeave();
    hover_header_ = -1;
    Invalidate();
}

}  // namespace SOUI
