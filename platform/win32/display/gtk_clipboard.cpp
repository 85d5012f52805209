#include "platform/win32/display/gtk_clipboard.h"

#include <memory>

#include "platform/win32/wide_text.h"

namespace velmora::win32::detail {
namespace {

enum Kind : guint { kText, kFiles };

struct GFreeDeleter {
    void operator()(void* memory) const { g_free(memory); }
};

}  // namespace

GtkDesktopClipboard::GtkDesktopClipboard() : board_(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) {}

void GtkDesktopClipboard::Offer(const DesktopClipboardContent& content) {
    offered_ = content;
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    if (content.text) gtk_target_list_add_text_targets(targets, kText);
    if (!content.files.empty()) gtk_target_list_add_uri_targets(targets, kFiles);
    gint count = 0;
    GtkTargetEntry* table = gtk_target_table_new_from_list(targets, &count);
    gtk_target_list_unref(targets);
    if (count == 0) {
        if (owned_) gtk_clipboard_clear(board_);
    } else {
        // Taking the clipboard over from ourselves runs Lost for the old content first.
        owned_ = gtk_clipboard_set_with_data(board_, table, static_cast<guint>(count), &Serve, &Lost, this);
    }
    gtk_target_table_free(table, count);
}

std::optional<DesktopClipboardContent> GtkDesktopClipboard::Foreign() {
    if (owned_) return std::nullopt;
    GdkAtom* targets = nullptr;
    gint count = 0;
    // Nobody holds the clipboard: what the process had stays.
    if (!gtk_clipboard_wait_for_targets(board_, &targets, &count)) return std::nullopt;
    g_free(targets);
    DesktopClipboardContent content;
    if (std::unique_ptr<gchar*, void (*)(gchar**)> uris{gtk_clipboard_wait_for_uris(board_), &g_strfreev}) {
        for (gchar** uri = uris.get(); *uri; ++uri) {
            std::unique_ptr<gchar, GFreeDeleter> path{g_filename_from_uri(*uri, nullptr, nullptr)};
            if (path) content.files.push_back(Utf8ToWide(path.get()));
        }
    }
    if (std::unique_ptr<gchar, GFreeDeleter> text{gtk_clipboard_wait_for_text(board_)}) {
        content.text = Utf8ToWide(text.get());
    }
    return content;
}

void GtkDesktopClipboard::Serve(GtkClipboard*, GtkSelectionData* data, guint kind, gpointer self) {
    const DesktopClipboardContent& offered = static_cast<GtkDesktopClipboard*>(self)->offered_;
    if (kind == kText && offered.text) {
        const std::string text = WideToUtf8(*offered.text);
        gtk_selection_data_set_text(data, text.c_str(), static_cast<gint>(text.size()));
    } else if (kind == kFiles) {
        std::vector<std::unique_ptr<gchar, GFreeDeleter>> owned;
        std::vector<gchar*> uris;
        for (const auto& file : offered.files) {
            owned.emplace_back(g_filename_to_uri(WideToUtf8(file).c_str(), nullptr, nullptr));
            if (owned.back()) uris.push_back(owned.back().get());
        }
        uris.push_back(nullptr);
        gtk_selection_data_set_uris(data, uris.data());
    }
}

void GtkDesktopClipboard::Lost(GtkClipboard*, gpointer self) {
    static_cast<GtkDesktopClipboard*>(self)->owned_ = false;
}

}  // namespace velmora::win32::detail
