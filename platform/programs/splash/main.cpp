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

// Once the link reads, its threads use it until the process ends: end without unwinding.
[[noreturn]] void End(int code) {
    std::fflush(nullptr);
    ::_exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseSplashOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return Fail(error + " (usage: --pipename NAME --pid N --resoure_dir FOLDER)");

    SplashLink link;
    if (!link.Connect(options->pipeName)) return Fail("the viewer's pipe cannot be reached");
    link.Start(options->viewerPid);

    SOUI::SApplication app(L"QmSetupLoading");
    auto resources = std::make_unique<SOUI::SResProviderFiles>();
    std::wstring resourceError;
    if (!resources->Init(options->resourceFolder, resourceError)) End(Fail(velmora::win32::WideToUtf8(resourceError)));
    app.AddResProvider(std::move(resources));
    if (!app.InitUiDef(L"uidef:xml_init")) End(Fail(velmora::win32::WideToUtf8(app.LastError())));

    SplashWindow splash;
    if (!splash.Show()) End(Fail(velmora::win32::WideToUtf8(app.LastError())));
    splash.SetOnDestroyed([&app] { app.GetMsgLoop().Quit(0); });
    splash.Follow(&link);
    link.Attach(splash.GetHwnd());
    // The link's threads stay blocked in their reads; end without waiting for them.
    End(app.Run());
}
