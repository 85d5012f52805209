#pragma once
// The focused element of a host window (or of an element that keeps a focus of its own among
// its descendants, a list's row), and Tab / Shift+Tab through the focusable elements that are tab
// stops: by their "tabOrder" first, then in tree order.

namespace SOUI {

class SWindow;

class SFocusManager {
public:
    explicit SFocusManager(SWindow& root) : root_(root) {}

    SWindow* GetFocusedElement() const { return focused_; }
    // Sends WM_KILLFOCUS to the old element and WM_SETFOCUS to the new one; null clears.
    void SetFocusedElement(SWindow* element);
    // Moves to the next (or previous) focusable element, wrapping around; false when none.
    bool MoveFocus(bool backward);
    // The element is going away or can no longer hold the focus.
    void OnElementGone(const SWindow* element);
    // A subtree leaves the tree: none of its elements keeps the focus or is remembered.
    void OnTreeGone(const SWindow& root);
    // The focused element loses the focus but is remembered, until RestoreFocus gives it back.
    void StoreFocus();
    void RestoreFocus();
    // No element has the focus or is remembered.
    void ClearFocus();

private:
    SWindow& root_;
    SWindow* focused_ = nullptr;
    SWindow* stored_ = nullptr;
};

}  // namespace SOUI
