// QmSetupLoading: the viewer's start-up splash (see platform/programs/splash_protocol.h).

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/programs/splash/splash_link.h"
#include "platform/programs/splash/splash_options.h"
#include "platform/programs/splash/splash_window.h"
#include "platform/soui/application.h"
#include "platform/soui/message_loop.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/wide_text.h"

using namespace velmora::programs;

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "QmSetupLoading: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseSplashOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return Fail(error + " (usage: --pipename NAME --pid N --resoure_dir FOLDER)");

    SplashLink link;
    if (!link.Connect(options->pipeName)) return Fail("the viewer's pipe cannot be reached");

    SOUI::SApplication app(L"QmSetupLoading");
    auto resources = std::make_unique<SOUI::SResProviderFiles>();
    std::wstring resourceError;
    if (!resources->Init(options->resourceFolder, resourceError)) return Fail(velmora::win32::WideToUtf8(resourceError));
    app.AddResProvider(std::move(resources));
    if (!app.InitUiDef(L"uidef:xml_init")) return Fail(velmora::win32::WideToUtf8(app.LastError()));

    SplashWindow splash;
    if (!splash.Show()) return Fail(velmora::win32::WideToUtf8(app.LastError()));
    splash.SetOnDestroyed([&app] { app.GetMsgLoop().Quit(0); });
    splash.Follow(&link);
    link.Start(splash.GetHwnd(), options->viewerPid);
    const int code = app.Run();
    // The link's threads stay blocked in their reads; end without waiting for them.
    std::fflush(nullptr);
    ::_exit(code);
}
