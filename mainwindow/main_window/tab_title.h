#pragma once
// The title a document tab shows for a drawing's file name.

#include <string>

namespace SOUI {
class SChromeTab;
}

// The name fitted between the tab's inner margins and, where its close button reaches into them,
// 2 pixels before the button, with "..." in the middle when it is too wide; "*" when not even
// "..." fits.
std::wstring FitTabTitle(const SOUI::SChromeTab& tab, const std::wstring& name);
