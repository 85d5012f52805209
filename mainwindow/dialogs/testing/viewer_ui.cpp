/*
 * Loads the viewer's embedded resources, global UI definitions and controls into an application,
 * and stops with false at the first step that reports a failure.
 */
#include "mainwindow/dialogs/testing/viewer_ui.h"

#include <map>
#include <memory>

#include "app/startup/global_ui_defs.h"
#include "platform/soui/application.h"
#include "platform/soui/res_provider.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/framework_resources.h"

std::map<std::string, std::string> ViewerDialogResourceFiles();

bool LoadViewerUi(SOUI::SApplication& app) {
    auto provider = std::make_unique<SOUI::SResProviderEmbedded>();
    std::wstring error;
    if (!provider->Init(ViewerDialogResourceFiles(), error)) {
        app.SetLastError(L"the viewer's resources: " + error);
        return false;
    }
    if (!AddFrameworkResources(app)) return false;
    app.AddResProvider(std::move(provider));
    // The definition is looked up in the added providers, so the viewer's own provider has to go
    // in first.
    if (!app.InitUiDef(L"UIDEF:XML_INIT")) return false;
    LoadGlobalUiDefs(app);
    SOUI::RegisterViewerControls(app);
    return true;
}
