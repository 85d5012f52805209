#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include "platform/win32/shell_execute.h"
#include "platform/win32/shell_reveal.h"
#include "platform/win32/wide_text.h"

namespace velmora::win32 {
namespace {

// How long a file manager may take to answer, started on demand included.
constexpr int kShowItemsTimeoutMs = 3000;

// True when a file manager on the session bus took the file. Without a session bus named in the
// environment nothing is tried, so that no bus is started for us.
bool ShowItemsOnSessionBus(const std::string& path) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    bool shown = false;
    if (uri) {
        const gchar* uris[] = {uri, nullptr};
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
            "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs,
            nullptr, &error);
        shown = reply != nullptr;
        if (reply) g_variant_unref(reply);
        g_clear_error(&error);
        g_free(uri);
    }
    g_object_unref(bus);
    return shown;
}

}  // namespace

bool RevealInFileManager(const std::wstring& path) {
    const std::string file = WideToUtf8(path);
    if (ShowItemsOnSessionBus(file)) return true;
    const std::wstring::size_type slash = path.find_last_of(L'/');
    const std::wstring folder = slash == std::wstring::npos ? L"." : slash == 0 ? L"/" : path.substr(0, slash);
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, 1)) > 32;
}

}  // namespace velmora::win32
