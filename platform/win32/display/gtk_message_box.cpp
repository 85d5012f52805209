// Message boxes as GTK dialogs: the buttons and answers of the box's type, modal over the
// owner's window, while the thread's own message loop keeps serving its other windows.

#include <gtk/gtk.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/win32/desktop_dialogs.h"
#include "platform/win32/display_link.h"
#include "platform/win32/display/gtk_display.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/thread_queue.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace velmora::win32::detail {
namespace {

struct Button {
    int answer;
    const char* label;  // in GTK's own translations where it has one
};

std::vector<Button> ButtonsOf(UINT type) {
    const Button ok{IDOK, g_dgettext("gtk30", "_OK")};
    const Button cancel{IDCANCEL, g_dgettext("gtk30", "_Cancel")};
    const Button yes{IDYES, g_dgettext("gtk30", "_Yes")};
    const Button no{IDNO, g_dgettext("gtk30", "_No")};
    const Button retry{IDRETRY, "_Retry"};
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {ok, cancel};
        case MB_ABORTRETRYIGNORE: return {{IDABORT, "_Abort"}, retry, {IDIGNORE, "_Ignore"}};
        case MB_YESNOCANCEL: return {yes, no, cancel};
        case MB_YESNO: return {yes, no};
        case MB_RETRYCANCEL: return {retry, cancel};
        case MB_CANCELTRYCONTINUE: return {cancel, {IDTRYAGAIN, "_Try Again"}, {IDCONTINUE, "_Continue"}};
        default: return {ok};
    }
}

// What closing the box (Escape, the close button) answers: Cancel where the box has one, OK
// for a box with OK alone; other boxes cannot be closed without a choice.
int CloseAnswer(UINT type) {
    for (const Button& button : ButtonsOf(type)) {
        if (button.answer == IDCANCEL) return IDCANCEL;
    }
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : 0;
}

GtkMessageType IconOf(UINT type) {
    switch (type & 0xF0) {
        case MB_ICONERROR: return GTK_MESSAGE_ERROR;
        case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
        case MB_ICONWARNING: return GTK_MESSAGE_WARNING;
        case MB_ICONINFORMATION: return GTK_MESSAGE_INFO;
        default: return GTK_MESSAGE_OTHER;
    }
}

struct Running {
    UINT type;
    int answer = 0;
    DWORD thread;
};

void OnResponse(GtkDialog*, gint response, Running* running) {
    running->answer = response == GTK_RESPONSE_DELETE_EVENT ? CloseAnswer(running->type) : response;
    // Wakes the loop below, which waits for messages.
    if (running->answer) PostThreadMessageW(running->thread, WM_NULL, 0, 0);
}

int ShowOnDisplayThread(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    GtkWindow* parent = owner ? DesktopWindowOf(GetAncestor(owner, GA_ROOT)) : nullptr;
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, IconOf(type), GTK_BUTTONS_NONE, "%s",
                                               WideToUtf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), WideToUtf8(caption).c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), (type & (MB_TOPMOST | MB_SYSTEMMODAL)) != 0);
    gtk_window_set_deletable(GTK_WINDOW(dialog), CloseAnswer(type) != 0);
    const std::vector<Button> buttons = ButtonsOf(type);
    for (const Button& button : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), button.label, button.answer);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), DefaultMessageBoxAnswer(type));
    if (GtkWidget* chosen = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), DefaultMessageBoxAnswer(type)))
        gtk_widget_grab_focus(chosen);

    Running running{type, 0, GetCurrentThreadId()};
    g_signal_connect(dialog, "response", G_CALLBACK(&OnResponse), &running);
    // Closing answers through "response"; the box stays until the loop below ends.
    g_signal_connect(dialog, "delete-event", G_CALLBACK(&gtk_true), nullptr);
    gtk_window_present(GTK_WINDOW(dialog));
    MSG msg;
    while (!running.answer) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside the box
            running.answer = CloseAnswer(type);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    gtk_widget_destroy(dialog);
    return running.answer;
}

}  // namespace

std::optional<int> RunDesktopMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    const std::optional<DWORD> display_thread = DisplayThread();
    if (!display_thread) return std::nullopt;
    if (*display_thread == GetCurrentThreadId()) return ShowOnDisplayThread(owner, text, caption, type);
    // Another thread's box is shown by the display's thread while this one waits for the answer.
    auto queue = QueueOfThread(*display_thread);
    if (!queue) return std::nullopt;
    auto call = std::make_shared<SentCall>();
    call->closure = [&] { return static_cast<LRESULT>(ShowOnDisplayThread(owner, text, caption, type)); };
    LRESULT answer = 0;
    if (!CallAndWait(queue, call, 0, &answer)) return std::nullopt;
    return static_cast<int>(answer);
}

}  // namespace velmora::win32::detail
