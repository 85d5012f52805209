// The colour chooser as GTK's, modal over the owner's window.

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/win32/desktop_dialogs.h"
#include "platform/win32/display/gtk_modal.h"

namespace velmora::win32::detail {
namespace {

GdkRGBA FromColourRef(DWORD colour) {
    return GdkRGBA{(colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0, 1.0};
}

DWORD ToColourRef(const GdkRGBA& rgba) {
    auto channel = [](double value) { return static_cast<DWORD>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    return channel(rgba.red) | channel(rgba.green) << 8 | channel(rgba.blue) << 16;
}

}  // namespace

std::optional<bool> RunDesktopColourChooser(HWND owner, DWORD* colour, std::function<void()>* close) {
    const auto chosen = RunOnDisplayThread([&]() -> LRESULT {
        GtkWidget* dialog = gtk_color_chooser_dialog_new(g_dgettext("gtk30", "Pick a Color"), DialogParent(owner));
        gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
        const GdkRGBA start = FromColourRef(*colour);
        gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &start);
        // Enter takes the colour shown, as the chooser's OK button is the default one.
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        if (GtkWidget* select = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK))
            gtk_widget_grab_focus(select);
        *close = [dialog] { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); };
        const LRESULT accepted = RunModal(
            GTK_DIALOG(dialog), [](gint response) -> std::optional<LRESULT> { return response == GTK_RESPONSE_OK; },
            FALSE);
        *close = nullptr;
        if (accepted) {
            GdkRGBA picked;
            gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &picked);
            *colour = ToColourRef(picked);
        }
        gtk_widget_destroy(dialog);
        return accepted;
    });
    return chosen ? std::optional<bool>(*chosen != 0) : std::nullopt;
}

}  // namespace velmora::win32::detail
