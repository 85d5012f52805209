#pragma once
// Shared by the conversion window's tests: a kit application with the viewer's resources as the
// program loads them, the framework's and the viewer's controls.

#include <map>
#include <memory>
#include <string>

#include "platform/soui/application.h"
#include "platform/soui/res_provider.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/framework_resources.h"

// The files of resources/viewer, embedded into the test program.
std::map<std::string, std::string> ViewerResourceFiles();

namespace convert_test {

class ConvertApp {
public:
    ConvertApp() {
        auto provider = std::make_unique<SOUI::SResProviderEmbedded>();
        ok = provider->Init(ViewerResourceFiles(), error) && AddFrameworkResources(app);
        app.AddResProvider(std::move(provider));
        for (const wchar_t* definitions : {L"UIDEF:XML_INIT", L"UIDEFGLOBAL:global_skin", L"UIDEFGLOBAL:global_style",
                                           L"UIDEFGLOBAL:dialogs_skin", L"UIDEF:convert"})
            ok = ok && app.InitUiDef(definitions);
        SOUI::RegisterViewerControls(app);
        if (!ok && error.empty()) error = app.LastError();
    }
    SOUI::SApplication app{L"VelmoraConvertTest"};
    bool ok = false;
    std::wstring error;
};

}  // namespace convert_test
