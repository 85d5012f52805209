#include "platform/win32/colour_dialog.h"

#include <utility>

#include "platform/win32/desktop_dialogs.h"
#include "platform/win32/dialog_seam.h"
#include "platform/win32/last_error.h"

namespace {

velmora::win32::detail::ResponderSlot<velmora::win32::ColourDialogResponder>& Slot() {
    static auto& slot = *new velmora::win32::detail::ResponderSlot<velmora::win32::ColourDialogResponder>;
    return slot;
}

}  // namespace

namespace velmora::win32 {

ColourDialogResponder SetColourDialogResponder(ColourDialogResponder responder) {
    return Slot().Exchange(std::move(responder));
}

}  // namespace velmora::win32

BOOL ChooseColorW(CHOOSECOLORW* dialog) {
    if (!dialog || dialog->lStructSize != sizeof(CHOOSECOLORW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const velmora::win32::ColourDialogResponder responder = Slot().Current();
    std::optional<COLORREF> chosen;
    {
        const velmora::win32::detail::DisabledOwner modal(dialog->hwndOwner);
        if (responder) {
            chosen = responder(*dialog);
        } else {
            COLORREF colour = (dialog->Flags & CC_RGBINIT) ? dialog->rgbResult : 0;
            if (velmora::win32::detail::RunDesktopColourChooser(dialog->hwndOwner, &colour).value_or(false))
                chosen = colour;
        }
    }
    if (!chosen) return FALSE;
    dialog->rgbResult = *chosen & 0x00FFFFFF;
    return TRUE;
}
