/*
 * Answers a message box from the first source available: the installed responder, then a desktop
 * dialog, then the default button of the box's type. The last case also writes the box to the
 * debug output. The responder lives in a process-wide slot.
 */
#include "platform/win32/message_box.h"

#include <utility>
#include <vector>

#include "platform/win32/debug_output.h"
#include "platform/win32/desktop_dialogs.h"
#include "platform/win32/dialog_seam.h"
#include "platform/win32/display_link.h"
#include "platform/win32/window.h"

namespace {

velmora::win32::detail::ResponderSlot<velmora::win32::MessageBoxResponder>& Slot() {
    // Allocated once and never freed, so a box shown during static destruction still finds the
    // slot.
    static auto& slot = *new velmora::win32::detail::ResponderSlot<velmora::win32::MessageBoxResponder>;
    return slot;
}

}  // namespace

namespace velmora::win32 {

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
    return Slot().Exchange(std::move(responder));
}

int DefaultMessageBoxAnswer(UINT type) {
    static const std::vector<std::vector<int>> kButtons = {
        {IDOK},        {IDOK, IDCANCEL},    {IDABORT, IDRETRY, IDIGNORE},      {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
    const UINT kind = type & MB_TYPEMASK;
    const auto& buttons = kind < kButtons.size() ? kButtons[kind] : kButtons[0];
    // The default-button bits become an index: MB_DEFBUTTON3 is 0x200, giving 2, which is IDCANCEL
    // for MB_YESNOCANCEL. An index past the last button falls back to the first.
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return buttons[index < buttons.size() ? index : 0];
}

}  // namespace velmora::win32

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // A local copy keeps the responder callable even if it is replaced while the box is open.
    const velmora::win32::MessageBoxResponder responder = Slot().Current();
    const std::wstring body = text ? text : L"";
    const std::wstring title = caption ? caption : L"Error";
    const velmora::win32::detail::DisabledOwner modal(owner);
    if (responder) return responder(owner, body, title, type);
    // A box may come before the first window (a library missing at start): the main thread joins
    // the desktop for it, as for the first window.
    velmora::win32::detail::JoinDisplayToMeasure();
    if (auto shown = velmora::win32::detail::RunDesktopMessageBox(owner, body, title, type)) return *shown;
    OutputDebugStringW((L"MessageBox [" + title + L"] " + body + L"\n").c_str());
    return velmora::win32::DefaultMessageBoxAnswer(type);
}
