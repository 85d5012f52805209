#include "platform/soui/focus_manager.h"

#include <algorithm>
#include <vector>

#include "platform/soui/window.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

namespace {

void CollectFocusable(SWindow& element, std::vector<SWindow*>& out) {
    if (!element.IsVisible()) return;
    if (element.IsFocusable()) out.push_back(&element);
    for (std::size_t i = 0; i < element.GetChildrenCount(); ++i) CollectFocusable(*element.GetChild(i), out);
}

}  // namespace

void SFocusManager::SetFocusedElement(SWindow* element) {
    if (element == focused_) return;
    SWindow* old = focused_;
    focused_ = element;
    if (old) old->SSendMessage(WM_KILLFOCUS);
    if (element && focused_ == element) element->SSendMessage(WM_SETFOCUS);
}

bool SFocusManager::MoveFocus(bool backward) {
    std::vector<SWindow*> order;
    CollectFocusable(root_, order);
    if (order.empty()) return false;
    auto at = std::find(order.begin(), order.end(), focused_);
    std::size_t next;
    if (at == order.end()) {
        next = backward ? order.size() - 1 : 0;
    } else {
        const std::size_t index = static_cast<std::size_t>(at - order.begin());
        next = backward ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
    }
    SetFocusedElement(order[next]);
    return true;
}

void SFocusManager::OnElementGone(const SWindow* element) {
    if (focused_ == element) focused_ = nullptr;
}

}  // namespace SOUI
