#include "platform/win32/colour_dialog.h"

#include <functional>
#include <utility>
#include <vector>

#include "platform/win32/desktop_dialogs.h"
#include "platform/win32/dialog_seam.h"
#include "platform/win32/last_error.h"

namespace {

velmora::win32::detail::ResponderSlot<velmora::win32::ColourDialogResponder>& Slot() {
    static auto& slot = *new velmora::win32::detail::ResponderSlot<velmora::win32::ColourDialogResponder>;
    return slot;
}

// A chooser being shown, so that the program can close it.
struct ShownChooser {
    const CHOOSECOLORW* record;
    bool closed = false;
    std::function<void()> close_desktop;
};

std::vector<ShownChooser*>& Shown() {
    thread_local std::vector<ShownChooser*> shown;
    return shown;
}

}  // namespace

namespace velmora::win32 {

ColourDialogResponder SetColourDialogResponder(ColourDialogResponder responder) {
    return Slot().Exchange(std::move(responder));
}

bool CloseColourDialog(const CHOOSECOLORW* dialog) {
    for (ShownChooser* chooser : Shown()) {
        if (chooser->record != dialog || chooser->closed) continue;
        chooser->closed = true;
        if (chooser->close_desktop) chooser->close_desktop();
        return true;
    }
    return false;
}

}  // namespace velmora::win32

BOOL ChooseColorW(CHOOSECOLORW* dialog) {
    if (!dialog || dialog->lStructSize != sizeof(CHOOSECOLORW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const velmora::win32::ColourDialogResponder responder = Slot().Current();
    std::optional<COLORREF> chosen;
    ShownChooser shown{dialog, false, {}};
    Shown().push_back(&shown);
    {
        const velmora::win32::detail::DisabledOwner modal(dialog->hwndOwner);
        if (responder) {
            chosen = responder(*dialog);
        } else {
            COLORREF colour = (dialog->Flags & CC_RGBINIT) ? dialog->rgbResult : 0;
            if (velmora::win32::detail::RunDesktopColourChooser(dialog->hwndOwner, &colour, &shown.close_desktop)
                    .value_or(false))
                chosen = colour;
        }
    }
    std::erase(Shown(), &shown);
    if (!chosen || shown.closed) return FALSE;
    dialog->rgbResult = *chosen & 0x00FFFFFF;
    return TRUE;
}
