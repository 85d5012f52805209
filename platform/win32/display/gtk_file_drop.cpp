#include "platform/win32/display/gtk_file_drop.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/clipboard.h"
#include "platform/win32/desktop_clipboard.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace velmora::win32::detail {
namespace {

HWND TopLevelOf(GtkWidget* widget) { return static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "velmora-hwnd")); }

// The window that takes files dropped at a point of the top-level window's client area.
HWND DropTargetAt(HWND top_level, gint x, gint y, POINT* client) {
    POINT screen{x, y};
    ClientToScreen(top_level, &screen);
    HWND hwnd = WindowFromPoint(screen);
    if (!hwnd || GetAncestor(hwnd, GA_ROOT) != top_level) return nullptr;
    while (hwnd && !(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) {
        hwnd = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    }
    if (hwnd && client) {
        *client = screen;
        ScreenToClient(hwnd, client);
    }
    return hwnd && IsWindowEnabled(hwnd) ? hwnd : nullptr;
}

gboolean OnMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
    const bool accepted = DropTargetAt(TopLevelOf(widget), x, y, nullptr) != nullptr;
    gdk_drag_status(context, accepted ? GDK_ACTION_COPY : static_cast<GdkDragAction>(0), time);
    return TRUE;
}

gboolean OnDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
    if (!DropTargetAt(TopLevelOf(widget), x, y, nullptr)) return FALSE;
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
    return TRUE;
}

void OnData(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data, guint, guint time,
            gpointer) {
    std::vector<std::wstring> paths;
    if (std::unique_ptr<gchar*, void (*)(gchar**)> uris{gtk_selection_data_get_uris(data), &g_strfreev}) {
        for (gchar** uri = uris.get(); *uri; ++uri) {
            if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
                paths.push_back(Utf8ToWide(path));
                g_free(path);
            }
        }
    }
    POINT client;
    HWND target = paths.empty() ? nullptr : DropTargetAt(TopLevelOf(widget), x, y, &client);
    bool delivered = false;
    if (target) {
        HGLOBAL drop = MakeFileDrop(paths, client, false);
        delivered = drop && PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        if (drop && !delivered) GlobalFree(drop);
    }
    gtk_drag_finish(context, delivered, FALSE, time);
}

}  // namespace

void ReceiveFileDrops(GtkWidget* widget) {
    static const GtkTargetEntry kUriList{const_cast<gchar*>("text/uri-list"), GTK_TARGET_OTHER_APP, 0};
    gtk_drag_dest_set(widget, static_cast<GtkDestDefaults>(0), &kUriList, 1, GDK_ACTION_COPY);
    g_signal_connect(widget, "drag-motion", G_CALLBACK(&OnMotion), nullptr);
    g_signal_connect(widget, "drag-drop", G_CALLBACK(&OnDrop), nullptr);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(&OnData), nullptr);
}

}  // namespace velmora::win32::detail
