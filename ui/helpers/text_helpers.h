#pragma once
// Text measured and shortened as an element draws it: in its font at its scale.

#include <string>

#include "platform/soui/soui_types.h"

namespace SOUI {
class SWindow;
}

// Width and height of the text in the element's font and text format, unwrapped; (0, 0) for an
// empty text or no element.
SOUI::CSize MeasureWindowText(const SOUI::SWindow* window, const std::wstring& text);
// As MeasureWindowText; without `single_line` the text wraps at the width of the element's
// content rectangle.
SOUI::CSize MeasureWindowTextWrapped(const SOUI::SWindow* window, const std::wstring& text, bool single_line);
// The text, or its beginning and "...", fitting the rectangle's width (an empty rectangle: the
// element's content rectangle).
std::wstring ElideTextEnd(const SOUI::SWindow* window, const std::wstring& text, const SOUI::CRect& rect);
// The text, or its beginning, "..." and its end (the longer part), fitting the rectangle's width.
// Where only a file name's extension would be left after "...", the name before the extension
// is shortened in its place ("p01..." for p01.dxf).
std::wstring ElideTextMiddle(const std::wstring& text, const SOUI::SWindow* window, const SOUI::CRect& rect);
