#include "app/startup/viewer_resources.h"

#include <cstdlib>
#include <memory>

#include "app/core/named_ids.h"
#include "app/core/resource_names.h"
#include "drawing/drawing_resources.h"
#include "platform/soui/application.h"
#include "ui/framework/framework_resources.h"

namespace {

constexpr char kSystemFolder[] = "system/";

// The files below `prefix`, with their paths made relative to it.
std::map<std::string, std::string> FilesBelow(std::map<std::string, std::string> files, const std::string& prefix) {
    std::map<std::string, std::string> below;
    for (auto& [path, bytes] : files) {
        if (path.starts_with(prefix)) below.emplace(path.substr(prefix.size()), std::move(bytes));
    }
    return below;
}

std::unique_ptr<SOUI::IResProvider> MakeProvider(const ViewerResourceSource& source, bool system,
                                                 std::wstring& error) {
    if (source.folder) {
        auto provider = std::make_unique<SOUI::SResProviderFiles>();
        if (!provider->Init(*source.folder + (system ? "/" + std::string(kSystemFolder) : "/"), error)) return nullptr;
        return provider;
    }
    auto provider = std::make_unique<SOUI::SResProviderEmbedded>();
    auto files = ViewerResourceFiles();
    if (!provider->Init(system ? FilesBelow(std::move(files), kSystemFolder) : std::move(files), error)) return nullptr;
    return provider;
}

bool AddProvider(SOUI::SApplication& app, const ViewerResourceSource& source, bool system) {
    std::wstring error;
    auto provider = MakeProvider(source, system, error);
    if (!provider) {
        app.SetLastError(std::wstring(system ? L"the kit's system resources: " : L"the viewer's resources: ") + error);
        return false;
    }
    app.AddResProvider(std::move(provider));
    return true;
}

}  // namespace

ViewerResourceSource ViewerResourceSourceFromEnvironment() {
    const char* folder = std::getenv("VELMORA_VIEWER_RESOURCES");
    if (!folder || !*folder) return {};
    return {std::string(folder)};
}

std::optional<std::string> ReadViewerResource(const ViewerResourceSource& source, const std::wstring& id) {
    std::wstring error;
    auto provider = MakeProvider(source, false, error);
    if (!provider) return std::nullopt;
    return provider->Read(SOUI::ResourceId::Parse(id));
}

bool AddSystemResources(SOUI::SApplication& app, const ViewerResourceSource& source) {
    if (!AddProvider(app, source, true)) return false;
    // The system skins join the kit's skin pool; the edit menu and the message box are read
    // where they are used.
    return app.InitUiDef(res_name::xml::SYS_XML_SKIN);
}

bool AddMainResources(SOUI::SApplication& app, const ViewerResourceSource& source) {
    if (!AddFrameworkResources(app) || !AddDrawingResources(app)) return false;
    if (!AddProvider(app, source, false)) return false;
    AddNamedElementIds(app);
    return app.InitUiDef(res_name::uidef::XML_INIT);
}
