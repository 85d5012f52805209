/*
 * Registers the embedded resource files with the application and then loads the framework's UI
 * definition from them.
 */
#include "ui/framework/framework_resources.h"

#include <map>
#include <memory>
#include <string>

#include "platform/soui/application.h"

std::map<std::string, std::string> UiFrameworkResourceFiles();

bool AddFrameworkResources(SOUI::SApplication& app) {
    auto provider = std::make_unique<SOUI::SResProviderEmbedded>();
    std::wstring error;
    if (!provider->Init(UiFrameworkResourceFiles(), error)) {
        app.SetLastError(L"the window framework's resources: " + error);
        return false;
    }
    // The provider goes in first, because InitUiDef finds the definition by name among the
    // application's resources.
    app.AddResProvider(std::move(provider));
    return app.InitUiDef(L"UIDEF:ui_framework");
}
