#include "platform/win32/colour_dialog.h"

#include <mutex>
#include <utility>

#include "platform/win32/desktop_dialogs.h"
#include "platform/win32/last_error.h"

namespace {

struct ResponderSlot {
    std::mutex mutex;
    velmora::win32::ColourDialogResponder responder;
};

ResponderSlot& Slot() {
    static ResponderSlot& slot = *new ResponderSlot;
    return slot;
}

}  // namespace

namespace velmora::win32 {

ColourDialogResponder SetColourDialogResponder(ColourDialogResponder responder) {
    std::lock_guard lock(Slot().mutex);
    return std::exchange(Slot().responder, std::move(responder));
}

}  // namespace velmora::win32

BOOL ChooseColorW(CHOOSECOLORW* dialog) {
    if (!dialog || dialog->lStructSize != sizeof(CHOOSECOLORW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    velmora::win32::ColourDialogResponder responder;
    {
        std::lock_guard lock(Slot().mutex);
        responder = Slot().responder;
    }
    const HWND owner = dialog->hwndOwner;
    const bool disable_owner = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (disable_owner) EnableWindow(owner, FALSE);
    std::optional<COLORREF> chosen;
    if (responder) {
        chosen = responder(*dialog);
    } else {
        COLORREF colour = (dialog->Flags & CC_RGBINIT) ? dialog->rgbResult : 0;
        if (velmora::win32::detail::RunDesktopColourChooser(owner, &colour).value_or(false)) chosen = colour;
    }
    if (disable_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (!chosen) return FALSE;
    dialog->rgbResult = *chosen & 0x00FFFFFF;
    return TRUE;
}
