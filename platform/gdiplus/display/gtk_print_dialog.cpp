/*
 * Shows GTK's print dialog and turns what the user picked into a PrinterSetup.
 * RunDesktopPrintDialog does all its GTK work inside one call on the display thread: it fills the
 * dialog from the request, runs it modally and, if accepted, has SetupOf read the result while the
 * dialog still exists. The answer is a local captured by reference, filled in by that call and
 * returned afterwards.
 */
#include "platform/gdiplus/display/gtk_print_dialog.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <memory>

#include "platform/win32/display/gtk_modal.h"
#include "platform/win32/wide_text.h"

namespace velmora::gdiplus::detail {
namespace {

using velmora::win32::Utf8ToWide;
using velmora::win32::WideToUtf8;

// What the dialog's printer and settings say, in the printing stand-in's terms.
PrinterSetup SetupOf(GtkPrintUnixDialog* dialog) {
    PrinterSetup setup;
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
    // The settings come as a new reference that must be released here; the printer and page setup
    // are borrowed from the dialog.
    std::unique_ptr<GtkPrintSettings, void (*)(gpointer)> settings{gtk_print_unix_dialog_get_settings(dialog),
                                                                   &g_object_unref};
    // A virtual printer stands for printing to a file, so the output path is taken and the
    // printer's name is left unset.
    if (printer && gtk_printer_is_virtual(printer)) {
        if (const gchar* uri = gtk_print_settings_get(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI)) {
            if (gchar* path = g_filename_from_uri(uri, nullptr, nullptr)) {
                setup.outputFile = Utf8ToWide(path);
                g_free(path);
            }
        }
    } else if (printer) {
        setup.printer = Utf8ToWide(gtk_printer_get_name(printer));
    }
    if (GtkPageSetup* page = gtk_print_unix_dialog_get_page_setup(dialog)) {
        setup.paperWidthMm = gtk_page_setup_get_paper_width(page, GTK_UNIT_MM);
        setup.paperHeightMm = gtk_page_setup_get_paper_height(page, GTK_UNIT_MM);
    }
    setup.copies = std::max(1, gtk_print_settings_get_n_copies(settings.get()));
    // A resolution of zero or less means none was set, and the setup's default stays.
    if (const int dpi = gtk_print_settings_get_resolution(settings.get()); dpi > 0) setup.dpi = dpi;
    return setup;
}

}  // namespace

std::optional<PrintDialogAnswer> RunDesktopPrintDialog(const PRINTDLGW& request) {
    PrintDialogAnswer answer;
    const auto shown = velmora::win32::detail::RunOnDisplayThread([&]() -> LRESULT {
        GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, velmora::win32::detail::DialogParent(request.hwndOwner));
        auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
        gtk_print_unix_dialog_set_manual_capabilities(
            unix_dialog,
            static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_GENERATE_PDF));
        GtkPrintSettings* settings = gtk_print_settings_new();
        if (request.nCopies > 1) gtk_print_settings_set_n_copies(settings, request.nCopies);
        if (gchar* uri = g_filename_to_uri(WideToUtf8(DefaultPrintFile(request)).c_str(), nullptr, nullptr)) {
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
            g_free(uri);
        }
        gtk_print_unix_dialog_set_settings(unix_dialog, settings);
        g_object_unref(settings);
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
        // Only the OK response counts as accepted; Cancel, Escape or closing the window gives 0.
        const LRESULT accepted = velmora::win32::detail::RunModal(
            GTK_DIALOG(dialog), [](gint response) -> std::optional<LRESULT> { return response == GTK_RESPONSE_OK; },
            FALSE);
        if (accepted) {
            answer.print = true;
            // Must come before the dialog is destroyed, as SetupOf reads from its widgets.
            answer.setup = SetupOf(unix_dialog);
        }
        gtk_widget_destroy(dialog);
        return accepted;
    });
    // An empty result means that no dialog ran; a cancelled one still returns an answer, with
    // print left as it was.
    if (!shown) return std::nullopt;
    return answer;
}

}  // namespace velmora::gdiplus::detail
