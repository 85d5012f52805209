#include "platform/win32/message_box.h"

#include <utility>
#include <mutex>
#include <vector>

#include "platform/win32/debug_output.h"
#include "platform/win32/desktop_dialogs.h"
#include "platform/win32/window.h"

namespace {

struct ResponderSlot {
    std::mutex mutex;
    velmora::win32::MessageBoxResponder responder;
};

ResponderSlot& Slot() {
    static ResponderSlot& slot = *new ResponderSlot;
    return slot;
}

}  // namespace

namespace velmora::win32 {

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
    std::lock_guard lock(Slot().mutex);
    return std::exchange(Slot().responder, std::move(responder));
}

int DefaultMessageBoxAnswer(UINT type) {
    static const std::vector<std::vector<int>> kButtons = {
        {IDOK},        {IDOK, IDCANCEL},    {IDABORT, IDRETRY, IDIGNORE},      {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
    const UINT kind = type & MB_TYPEMASK;
    const auto& buttons = kind < kButtons.size() ? kButtons[kind] : kButtons[0];
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return buttons[index < buttons.size() ? index : 0];
}

}  // namespace velmora::win32

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    velmora::win32::MessageBoxResponder responder;
    {
        std::lock_guard lock(Slot().mutex);
        responder = Slot().responder;
    }
    const std::wstring body = text ? text : L"";
    const std::wstring title = caption ? caption : L"Error";
    // A box is modal to its owner while it is up.
    const bool disable_owner = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (disable_owner) EnableWindow(owner, FALSE);
    int answer;
    if (responder) {
        answer = responder(owner, body, title, type);
    } else if (auto shown = velmora::win32::detail::RunDesktopMessageBox(owner, body, title, type)) {
        answer = *shown;
    } else {
        answer = velmora::win32::DefaultMessageBoxAnswer(type);
        OutputDebugStringW((L"MessageBox [" + title + L"] " + body + L"\n").c_str());
    }
    if (disable_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    return answer;
}
