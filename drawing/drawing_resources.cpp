/*
 * Loads the embedded drawing files into a provider and hands it over to the application; if that
 * fails, nothing is added and the reason becomes the application's last error.
 */
#include "drawing/drawing_resources.h"

#include <map>
#include <memory>
#include <string>

#include "platform/soui/application.h"
#include "platform/soui/res_provider.h"

std::map<std::string, std::string> DrawingResourceFiles();

bool AddDrawingResources(SOUI::SApplication& app) {
    auto provider = std::make_unique<SOUI::SResProviderEmbedded>();
    std::wstring error;
    if (!provider->Init(DrawingResourceFiles(), error)) {
        app.SetLastError(L"drawing resources: " + error);
        return false;
    }
    app.AddResProvider(std::move(provider));
    return true;
}
