#include "platform/win32/display/gtk_modal.h"

#include <memory>

#include "platform/win32/display/gtk_display.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/thread_queue.h"
#include "platform/win32/window.h"

namespace velmora::win32::detail {
namespace {

struct Running {
    const std::function<std::optional<LRESULT>(gint)>* answer;
    std::optional<LRESULT> result;
    DWORD thread;
};

void OnResponse(GtkDialog*, gint response, Running* running) {
    running->result = (*running->answer)(response);
    // Wakes the loop, which waits for messages.
    if (running->result) PostThreadMessageW(running->thread, WM_NULL, 0, 0);
}

// What GTK does when a button's key is let go: the button answers at once, where a button
// activated by a key (Return on the dialog's default, or the file chooser's own request once it
// has checked a typed name) would otherwise show itself pressed for a quarter of a second first.
void ReleaseAtOnce(GtkWidget* button) {
    GdkWindow* window = gtk_widget_get_window(button);
    if (!window) return;
    GdkEvent* release = gdk_event_new(GDK_KEY_RELEASE);
    release->key.window = GDK_WINDOW(g_object_ref(window));
    release->key.send_event = TRUE;
    release->key.time = GDK_CURRENT_TIME;
    release->key.keyval = GDK_KEY_Return;
    gtk_widget_event(button, release);
    gdk_event_free(release);
}

// The buttons among the widget and its descendants answer as soon as they are activated.
void AnswerOnActivation(GtkWidget* widget) {
    if (GTK_IS_BUTTON(widget)) g_signal_connect_after(widget, "activate", G_CALLBACK(&ReleaseAtOnce), nullptr);
    if (!GTK_IS_CONTAINER(widget)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child; child = child->next) AnswerOnActivation(GTK_WIDGET(child->data));
    g_list_free(children);
}

}  // namespace

std::optional<LRESULT> RunOnDisplayThread(const std::function<LRESULT()>& show) {
    const std::optional<DWORD> display_thread = DisplayThread();
    if (!display_thread) return std::nullopt;
    if (*display_thread == GetCurrentThreadId()) return show();
    auto queue = QueueOfThread(*display_thread);
    if (!queue) return std::nullopt;
    auto call = std::make_shared<SentCall>();
    call->closure = show;
    LRESULT result = 0;
    if (!CallAndWait(queue, call, 0, &result)) return std::nullopt;
    return result;
}

GtkWindow* DialogParent(HWND owner) { return owner ? DesktopWindowOf(GetAncestor(owner, GA_ROOT)) : nullptr; }

LRESULT RunModal(GtkDialog* dialog, const std::function<std::optional<LRESULT>(gint response)>& answer,
                 LRESULT on_quit) {
    Running running{&answer, std::nullopt, GetCurrentThreadId()};
    const gulong responded = g_signal_connect(dialog, "response", G_CALLBACK(&OnResponse), &running);
    // Closing answers through "response"; the dialog stays until the loop ends.
    const gulong kept = g_signal_connect(dialog, "delete-event", G_CALLBACK(&gtk_true), nullptr);
    AnswerOnActivation(GTK_WIDGET(dialog));
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_present(GTK_WINDOW(dialog));
    MSG msg;
    while (!running.result) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            running.result = on_quit;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    g_signal_handler_disconnect(dialog, responded);
    g_signal_handler_disconnect(dialog, kept);
    gtk_widget_hide(GTK_WIDGET(dialog));
    // The dialog goes from the screen now, not once the work its answer starts has let the loop
    // run again.
    gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(dialog)));
    return *running.result;
}

}  // namespace velmora::win32::detail
