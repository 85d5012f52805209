// The file open and save dialogs as GTK's file chooser, modal over the owner's window.

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/win32/desktop_dialogs.h"
#include "platform/win32/display/gtk_modal.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/wide_text.h"

namespace velmora::win32::detail {
namespace {

GtkFileChooserAction ActionOf(const FileDialogRequest& request) {
    if (request.options & FOS_PICKFOLDERS)
        return request.save ? GTK_FILE_CHOOSER_ACTION_CREATE_FOLDER : GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    return request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
}

const char* TitleOf(const FileDialogRequest& request) {
    if (request.options & FOS_PICKFOLDERS) return g_dgettext("gtk30", "Select a Folder");
    return request.save ? g_dgettext("gtk30", "Save File") : g_dgettext("gtk30", "Open File");
}

// One GTK filter per file type, in order; patterns match case-insensitively, as file-type
// extensions do.
void AddFilters(GtkFileChooser* chooser, const FileDialogRequest& request) {
    for (const FileType& type : request.types) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, WideToUtf8(type.name).c_str());
        std::wstring::size_type start = 0;
        while (start <= type.patterns.size()) {
            const auto end = std::min(type.patterns.find(L';', start), type.patterns.size());
            std::string pattern = WideToUtf8(type.patterns.substr(start, end - start));
            pattern.erase(0, pattern.find_first_not_of(' '));
            if (!pattern.empty()) {
                std::string folded;
                for (const char c : pattern) {
                    if (g_ascii_isalpha(c))
                        folded += std::string("[") + g_ascii_tolower(c) + g_ascii_toupper(c) + "]";
                    else
                        folded += c;
                }
                gtk_file_filter_add_pattern(filter, folded.c_str());
            }
            start = end + 1;
        }
        gtk_file_chooser_add_filter(chooser, filter);
    }
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    if (request.typeIndex >= 1)
        if (auto* chosen = g_slist_nth_data(filters, request.typeIndex - 1))
            gtk_file_chooser_set_filter(chooser, GTK_FILE_FILTER(chosen));
    g_slist_free(filters);
}

UINT ChosenTypeIndex(GtkFileChooser* chooser) {
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    const gint position = g_slist_index(filters, gtk_file_chooser_get_filter(chooser));
    g_slist_free(filters);
    return position < 0 ? 0 : static_cast<UINT>(position + 1);
}

std::vector<std::wstring> ChosenPaths(GtkFileChooser* chooser) {
    std::vector<std::wstring> paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* name = names; name; name = name->next) {
        paths.push_back(Utf8ToWide(static_cast<const char*>(name->data)));
        g_free(name->data);
    }
    g_slist_free(names);
    return paths;
}

}  // namespace

std::optional<bool> RunDesktopFileChooser(const FileDialogRequest& request, FileDialogAnswer* answer,
                                          std::function<void()>* close) {
    const auto chosen = RunOnDisplayThread([&]() -> LRESULT {
        GtkWidget* dialog = gtk_file_chooser_dialog_new(
            TitleOf(request), DialogParent(request.owner), ActionOf(request), g_dgettext("gtk30", "_Cancel"),
            GTK_RESPONSE_CANCEL, request.save ? g_dgettext("gtk30", "_Save") : g_dgettext("gtk30", "_Open"),
            GTK_RESPONSE_ACCEPT, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        gtk_file_chooser_set_select_multiple(chooser, !request.save && (request.options & FOS_ALLOWMULTISELECT));
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, (request.options & FOS_OVERWRITEPROMPT) != 0);
        gtk_file_chooser_set_show_hidden(chooser, (request.options & FOS_FORCESHOWHIDDEN) != 0);
        if (!request.folder.empty()) gtk_file_chooser_set_current_folder(chooser, WideToUtf8(request.folder).c_str());
        if (request.save && !request.fileName.empty())
            gtk_file_chooser_set_current_name(chooser, WideToUtf8(request.fileName).c_str());
        AddFilters(chooser, request);
        *close = [dialog] { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); };
        const LRESULT accepted = RunModal(
            GTK_DIALOG(dialog), [](gint response) -> std::optional<LRESULT> { return response == GTK_RESPONSE_ACCEPT; },
            FALSE);
        *close = nullptr;
        if (accepted) {
            answer->paths = ChosenPaths(chooser);
            answer->typeIndex = ChosenTypeIndex(chooser);
        }
        gtk_widget_destroy(dialog);
        return accepted;
    });
    return chosen ? std::optional<bool>(*chosen != 0) : std::nullopt;
}

}  // namespace velmora::win32::detail
