/*
 * Tracks the focused element below a root and one remembered element, and walks the tab stops.
 * Every change that sends focus messages goes through SetFocusedElement, while OnElementGone and
 * OnTreeGone only drop pointers and send nothing. Neither pointer owns its element, so removals
 * must be reported here.
 */
#include "platform/soui/focus_manager.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/soui/window.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

namespace {

// An invisible element hides its whole subtree, but one that is merely not focusable still has its
// children visited. The root is exempt from the own-manager stop, or a manager kept by that root
// would find none of its descendants.
void CollectFocusable(SWindow& element, std::vector<SWindow*>& out, bool root = true) {
    if (!element.IsVisible()) return;
    if (element.IsFocusable() && element.IsTabStop()) out.push_back(&element);
    // The elements of a part that keeps its own focus are not reached by Tab from outside.
    if (!root && element.GetOwnFocusManager()) return;
    for (std::size_t i = 0; i < element.GetChildrenCount(); ++i) CollectFocusable(*element.GetChild(i), out, false);
}

}  // namespace

void SFocusManager::SetFocusedElement(SWindow* element) {
    if (element == focused_) return;
    SWindow* old = focused_;
    // Set before the messages go out, so a WM_KILLFOCUS handler may move the focus again; the test
    // below then withholds a WM_SETFOCUS that is out of date.
    focused_ = element;
    if (old) old->SSendMessage(WM_KILLFOCUS);
    if (element && focused_ == element) element->SSendMessage(WM_SETFOCUS);
}

bool SFocusManager::MoveFocus(bool backward) {
    std::vector<SWindow*> order;
    CollectFocusable(root_, order);
    if (order.empty()) return false;
    // Numbered stops first, by their number; the others keep the tree's order.
    std::stable_sort(order.begin(), order.end(), [](const SWindow* a, const SWindow* b) {
        // Negative orders rank last: -1, 2, -1, 0 becomes 0, 2 and then the two unnumbered stops
        // in tree order, which needs the stable sort.
        const auto rank = [](const SWindow* w) {
            return w->GetTabOrder() < 0 ? std::numeric_limits<long long>::max() : w->GetTabOrder();
        };
        return rank(a) < rank(b);
    });
    auto at = std::find(order.begin(), order.end(), focused_);
    std::size_t next;
    if (at == order.end()) {
        next = backward ? order.size() - 1 : 0;
    } else {
        const std::size_t index = static_cast<std::size_t>(at - order.begin());
        // Adding the size first keeps the unsigned index from going below zero: from 0 of 3
        // backward, (0 + 3 - 1) % 3 is 2.
        next = backward ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
    }
    SetFocusedElement(order[next]);
    return true;
}

void SFocusManager::OnElementGone(const SWindow* element) {
    if (focused_ == element) focused_ = nullptr;
    if (stored_ == element) stored_ = nullptr;
}

void SFocusManager::OnTreeGone(const SWindow& root) {
    if (IsWithin(focused_, &root)) focused_ = nullptr;
    if (IsWithin(stored_, &root)) stored_ = nullptr;
}

void SFocusManager::StoreFocus() {
    // Without a focused element, an earlier remembered one is kept.
    if (!focused_) return;
    stored_ = focused_;
    SetFocusedElement(nullptr);
}

void SFocusManager::RestoreFocus() {
    SWindow* stored = std::exchange(stored_, nullptr);
    if (stored && stored->IsFocusable()) SetFocusedElement(stored);
}

void SFocusManager::ClearFocus() {
    stored_ = nullptr;
    SetFocusedElement(nullptr);
}

}  // namespace SOUI
