#pragma once
// The colour chooser of the common dialogs: answered by a responder (scripted in tests and
// headless runs), else by the desktop's colour chooser when a display is present.

#include <functional>
#include <optional>

#include "platform/win32/window.h"

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLORW {
    DWORD lStructSize = sizeof(CHOOSECOLORW);
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;  // 16 colours
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCWSTR lpTemplateName = nullptr;
};
static_assert(sizeof(CHOOSECOLORW) == 72, "the colour chooser's record");

// Nonzero when the user chose a colour, which is then in rgbResult; zero when cancelled. The
// owner is disabled while the chooser is up.
BOOL ChooseColorW(CHOOSECOLORW* dialog);

namespace velmora::win32 {

// The chosen colour, or nullopt for a cancelled chooser.
using ColourDialogResponder = std::function<std::optional<COLORREF>(const CHOOSECOLORW& dialog)>;

// Installs the responder for the process and returns the previous one. Without one and without
// a display the chooser is cancelled: no colour is taken that nobody chose.
ColourDialogResponder SetColourDialogResponder(ColourDialogResponder responder);
// Ends the chooser shown for `dialog` as cancelled (its ChooseColorW returns zero); false when
// none is shown for it. For the thread that shows it.
bool CloseColourDialog(const CHOOSECOLORW* dialog);

}  // namespace velmora::win32
