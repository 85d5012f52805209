#pragma once
// Shared by the kit's tests: an application whose resources are files held in memory, and
// pictures made on the spot.

#include <cairo.h>

#include <functional>
#include <ostream>
#include <map>
#include <memory>
#include <string>

#include "platform/soui/application.h"
#include "platform/soui/res_provider.h"

namespace SOUI::testing {

// Files by relative path; Index() writes the uires.idx naming them.
struct ResourceFiles {
    struct Entry {
        std::string type;
        std::string name;
        std::string path;
    };
    std::map<std::string, std::string> files;
    std::vector<Entry> entries;

    // Only one layout.
    static ResourceFiles WithLayout(const std::string& name, const std::string& markup) {
        ResourceFiles files;
        files.Add("LAYOUT", name, markup);
        return files;
    }
    void Add(const std::string& type, const std::string& name, const std::string& bytes) {
        const std::string path = type + "/" + name;
        files[path] = bytes;
        entries.push_back({type, name, path});
    }
    std::map<std::string, std::string> WithIndex() const {
        std::map<std::string, std::string> all = files;
        std::string index = "<resource>";
        for (const auto& e : entries) {
            index += "<" + e.type + "><file name=\"" + e.name + "\" path=\"" + e.path + "\"/></" + e.type + ">";
        }
        all["uires.idx"] = index + "</resource>";
        return all;
    }
};

// A PNG whose pixels `paint` draws (premultiplied ARGB).
inline std::string MakePng(int width, int height, const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* out, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// An application for one test, its resources given as files.
class KitApp {
public:
    explicit KitApp(const ResourceFiles& files, const wchar_t* ui_def = nullptr) : app(L"VelmoraKitTest") {
        auto provider = std::make_unique<SResProviderEmbedded>();
        std::wstring error;
        ok = provider->Init(files.WithIndex(), error);
        app.AddResProvider(std::move(provider));
        if (ok && ui_def) ok = app.InitUiDef(ui_def);
    }
    SApplication app;
    bool ok = false;
};

}  // namespace SOUI::testing

namespace SOUI {
inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
}  // namespace SOUI
