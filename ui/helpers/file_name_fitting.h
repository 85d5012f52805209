#pragma once
// File names and paths shortened to fit a width, keeping what tells a file apart: the
// extension of a name ("plan_of_the_gr... .dwg"), the file name of a path ("/home/...\/plan.dwg").

#include <string>

#include "platform/soui/font.h"
#include "platform/soui/soui_types.h"

namespace SOUI {
class SWindow;
}

// The name, or its beginning, "... " and the extension (from the last dot), fitting the
// rectangle's width (an empty rectangle: the element's content rectangle); empty when not even
// one character fits. A name without a dot is shortened at its end.
std::wstring FitFileNameToRect(const SOUI::SWindow* window, const std::wstring& name, const SOUI::CRect& rect);
// As FitFileNameToRect within the content width less `reserve` pixels, the extension taken from
// the first dot. A name without a dot is shortened at its end within the client width less the
// reserve.
std::wstring FitFileNameToWindow(const SOUI::SWindow* window, const std::wstring& name, int reserve);
// As FitFileNameToWindow within `width`, measured in a font at a scale with a text format
// instead of an element's.
std::wstring FitFileNameToStyle(int width, const SOUI::SFontDesc& font, int scale, UINT format,
                                const std::wstring& name);
// The path, or its beginning, "..." and its last component, fitting the element's content
// width; when even "..." and the last component do not fit, that component shortened at its end.
std::wstring CompactPathToWindow(const SOUI::SWindow* window, const std::wstring& path);
