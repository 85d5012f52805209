#include "platform/win32/display/gtk_file_drop.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/clipboard.h"
#include "platform/win32/desktop_clipboard.h"
#include "platform/win32/drag_session.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/uri_list.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace velmora::win32::detail {
namespace {

// The drag over one top-level window. Its data are fetched at the first motion, so that drop
// targets can look at them from the start, as OLE's do.
struct Drag {
    GdkDragContext* context = nullptr;  // which drag this is; not held
    std::optional<DraggedContent> content;
    std::unique_ptr<OleDrag> ole;
    bool fetching = false;
    bool dropping = false;
    gint x = 0;
    gint y = 0;
    guint time = 0;
};

constexpr const char* kDragKey = "velmora-drag";

HWND TopLevelOf(GtkWidget* widget) { return static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "velmora-hwnd")); }

Drag& DragOf(GtkWidget* widget) {
    auto* drag = static_cast<Drag*>(g_object_get_data(G_OBJECT(widget), kDragKey));
    if (!drag) {
        drag = new Drag;
        g_object_set_data_full(G_OBJECT(widget), kDragKey, drag, [](gpointer d) { delete static_cast<Drag*>(d); });
    }
    return *drag;
}

// The state of this drag; a drag that is not the one remembered starts afresh.
Drag& DragFor(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time) {
    Drag& drag = DragOf(widget);
    if (drag.context != context) {
        drag = Drag{};
        drag.context = context;
    }
    drag.x = x;
    drag.y = y;
    drag.time = time;
    return drag;
}

POINT ScreenPoint(GtkWidget* widget, const Drag& drag) {
    POINT screen{drag.x, drag.y};
    ClientToScreen(TopLevelOf(widget), &screen);
    return screen;
}

// Files when the source offers a file list, else text.
GdkAtom WantedTarget(GdkDragContext* context) {
    static const std::array<const char*, 4> kPreferred{"text/uri-list", "text/plain;charset=utf-8", "UTF8_STRING",
                                                       "text/plain"};
    for (const char* name : kPreferred) {
        const GdkAtom wanted = gdk_atom_intern_static_string(name);
        for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
            if (GDK_POINTER_TO_ATOM(target->data) == wanted) return wanted;
        }
    }
    return GDK_NONE;
}

DraggedContent ContentOf(GtkSelectionData* data) {
    DraggedContent content;
    if (gtk_selection_data_get_target(data) == gdk_atom_intern_static_string("text/uri-list")) {
        const guchar* list = gtk_selection_data_get_data(data);
        const gint length = gtk_selection_data_get_length(data);
        if (list && length > 0) {
            content.files = FilesOfUriList(std::string_view(reinterpret_cast<const char*>(list), length));
        }
    } else if (guchar* text = gtk_selection_data_get_text(data)) {
        content.text = Utf8ToWide(reinterpret_cast<const char*>(text));
        g_free(text);
    }
    return content;
}

DWORD AllowedEffects(GdkDragContext* context) {
    const GdkDragAction actions = gdk_drag_context_get_actions(context);
    return (actions & GDK_ACTION_COPY ? DROPEFFECT_COPY : 0) | (actions & GDK_ACTION_MOVE ? DROPEFFECT_MOVE : 0) |
           (actions & GDK_ACTION_LINK ? DROPEFFECT_LINK : 0);
}

DWORD Keys() {
    const guint modifiers = gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(gdk_display_get_default()));
    return MK_LBUTTON | (modifiers & GDK_SHIFT_MASK ? MK_SHIFT : 0) | (modifiers & GDK_CONTROL_MASK ? MK_CONTROL : 0);
}

// The effect the target took, as an action the source offers; a source that offers only
// copying still has its drag taken by a target that links.
GdkDragAction ActionFor(GdkDragContext* context, DWORD effect) {
    if (effect == DROPEFFECT_NONE) return static_cast<GdkDragAction>(0);
    const GdkDragAction wanted = effect & DROPEFFECT_MOVE   ? GDK_ACTION_MOVE
                                 : effect & DROPEFFECT_COPY ? GDK_ACTION_COPY
                                                            : GDK_ACTION_LINK;
    return gdk_drag_context_get_actions(context) & wanted ? wanted : gdk_drag_context_get_suggested_action(context);
}

// Tells the window under the pointer where the drag is and answers the source.
void AnswerMotion(GtkWidget* widget, Drag& drag) {
    const POINT screen = ScreenPoint(widget, drag);
    const DropPlace place = DropPlaceAt(TopLevelOf(widget), screen);
    DWORD effect = drag.ole->Over(place.ole ? place.hwnd : nullptr, screen, Keys(), AllowedEffects(drag.context));
    if (!place.ole) effect = place.hwnd && !drag.content->files.empty() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    gdk_drag_status(drag.context, ActionFor(drag.context, effect), drag.time);
}

// A drop its target is still taking. A target that waits for the user while it takes the drop
// (a message about what was dropped) must not keep the dragging program waiting too: the
// thread's loop answers the source before it waits, with the effect the target agreed to.
struct UnansweredDrop {
    GdkDragContext* context;
    guint time;
    DWORD effect;  // what the target agreed to as the drag went
    bool answered = false;
};
UnansweredDrop* g_unanswered = nullptr;  // GTK's thread only

void FinishDrop(GtkWidget* widget, Drag& drag) {
    GdkDragContext* context = drag.context;
    const guint time = drag.time;
    const POINT screen = ScreenPoint(widget, drag);
    const DropPlace place = DropPlaceAt(TopLevelOf(widget), screen);
    // A target may run a dialog of its own while it takes the drop; another drag may start then.
    std::unique_ptr<OleDrag> ole = std::move(drag.ole);
    const DraggedContent content = std::move(*drag.content);
    drag = Drag{};
    bool taken = false;
    if (place.ole) {
        const DWORD allowed = AllowedEffects(context);
        UnansweredDrop unanswered{context, time, ole->Over(place.hwnd, screen, Keys(), allowed)};
        UnansweredDrop* outer = std::exchange(g_unanswered, &unanswered);
        taken = ole->Drop(screen, Keys(), allowed) != DROPEFFECT_NONE;
        g_unanswered = outer;
        if (unanswered.answered) return;
    } else {
        ole->Leave();
        if (place.hwnd && !content.files.empty()) {
            POINT client = screen;
            ScreenToClient(place.hwnd, &client);
            HGLOBAL drop = MakeFileDrop(content.files, client, false);
            taken = drop && PostMessageW(place.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
            if (drop && !taken) GlobalFree(drop);
        }
    }
    gtk_drag_finish(context, taken, FALSE, time);
}

// Asks the source for its data; false when it offers nothing this program takes.
bool Fetch(GtkWidget* widget, Drag& drag) {
    if (drag.fetching) return true;
    const GdkAtom wanted = WantedTarget(drag.context);
    if (wanted == GDK_NONE) return false;
    drag.fetching = true;
    gtk_drag_get_data(widget, drag.context, wanted, drag.time);
    return true;
}

gboolean OnMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
    Drag& drag = DragFor(widget, context, x, y, time);
    if (drag.content) {
        AnswerMotion(widget, drag);
    } else if (!Fetch(widget, drag)) {
        gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    }
    return TRUE;
}

// GTK reports a leave before every drop too, so the leave waits until the drop has had its turn.
struct Left {
    GtkWidget* widget;
    GdkDragContext* context;
};

gboolean LeaveLater(gpointer data) {
    std::unique_ptr<Left> left(static_cast<Left*>(data));
    Drag& drag = DragOf(left->widget);
    if (drag.context == left->context && !drag.dropping) drag = Drag{};
    g_object_unref(left->context);
    g_object_unref(left->widget);
    return G_SOURCE_REMOVE;
}

void OnLeave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
    g_object_ref(widget);
    g_object_ref(context);
    g_idle_add(&LeaveLater, new Left{widget, context});
}

gboolean OnDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
    Drag& drag = DragFor(widget, context, x, y, time);
    drag.dropping = true;
    if (drag.content) {
        FinishDrop(widget, drag);
        return TRUE;
    }
    if (Fetch(widget, drag)) return TRUE;
    drag = Drag{};
    return FALSE;
}

void OnData(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint, gpointer) {
    Drag& drag = DragOf(widget);
    if (drag.context != context || !drag.fetching) return;
    drag.fetching = false;
    drag.content = ContentOf(data);
    IDataObject* dragged = MakeDragData(*drag.content);
    drag.ole = std::make_unique<OleDrag>(dragged);
    dragged->Release();
    if (drag.dropping) {
        FinishDrop(widget, drag);
    } else {
        AnswerMotion(widget, drag);
    }
}

}  // namespace

void AnswerDropBeforeWaiting() {
    UnansweredDrop* drop = g_unanswered;
    // A move is answered only once it is done: the source removes what was moved.
    if (!drop || drop->answered || drop->effect == DROPEFFECT_NONE || (drop->effect & DROPEFFECT_MOVE)) return;
    drop->answered = true;
    gtk_drag_finish(drop->context, TRUE, FALSE, drop->time);
    gdk_display_flush(gdk_display_get_default());
}

void ReceiveFileDrops(GtkWidget* widget) {
    static const GtkTargetEntry kTargets[] = {
        {const_cast<gchar*>("text/uri-list"), GTK_TARGET_OTHER_APP, 0},
        {const_cast<gchar*>("text/plain;charset=utf-8"), GTK_TARGET_OTHER_APP, 0},
        {const_cast<gchar*>("UTF8_STRING"), GTK_TARGET_OTHER_APP, 0},
        {const_cast<gchar*>("text/plain"), GTK_TARGET_OTHER_APP, 0},
    };
    gtk_drag_dest_set(widget, static_cast<GtkDestDefaults>(0), kTargets, G_N_ELEMENTS(kTargets),
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    g_signal_connect(widget, "drag-motion", G_CALLBACK(&OnMotion), nullptr);
    g_signal_connect(widget, "drag-leave", G_CALLBACK(&OnLeave), nullptr);
    g_signal_connect(widget, "drag-drop", G_CALLBACK(&OnDrop), nullptr);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(&OnData), nullptr);
}

}  // namespace velmora::win32::detail
