#pragma once
// Internal: the desktop's clipboard through GTK's, for the thread that drives the display.

#include <gtk/gtk.h>

#include "platform/win32/desktop_clipboard.h"

namespace velmora::win32::detail {

class GtkDesktopClipboard final : public DesktopClipboard {
public:
    GtkDesktopClipboard();
    void Offer(const DesktopClipboardContent& content) override;
    std::optional<DesktopClipboardContent> Foreign() override;

private:
    static void Serve(GtkClipboard*, GtkSelectionData* data, guint kind, gpointer self);
    static void Lost(GtkClipboard*, gpointer self);

    GtkClipboard* board_;
    DesktopClipboardContent offered_;
    bool owned_ = false;
};

}  // namespace velmora::win32::detail
