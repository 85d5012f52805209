// QmUp: the updater the viewer starts (options in update_options.h). It downloads the new
// version into the data folder's "updates" folder and opens that folder; it never runs what it
// downloaded.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/partners/common/data_folder.h"
#include "platform/programs/updater/update_dialog.h"
#include "platform/soui/application.h"
#include "platform/soui/message_loop.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/wide_text.h"

using namespace velmora::programs;

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "QmUp: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseUpdateOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return Fail(error);

    SOUI::SApplication app(L"QmUp");
    auto resources = std::make_unique<SOUI::SResProviderFiles>();
    std::wstring resourceError;
    if (!resources->Init(velmora::win32::ProgramFolder() + "/updater_uires", resourceError)) {
        return Fail(velmora::win32::WideToUtf8(resourceError));
    }
    app.AddResProvider(std::move(resources));
    if (!app.InitUiDef(L"uidef:xml_init")) return Fail(velmora::win32::WideToUtf8(app.LastError()));

    std::string problem;
    auto manifest = FetchManifest(*options, problem);
    UpdateDialog dialog(*options, std::move(manifest), problem, velmora::partners::DataSubfolder("updates"));
    if (!dialog.Show()) return Fail(velmora::win32::WideToUtf8(app.LastError()));
    dialog.SetOnDestroyed([&app] { app.GetMsgLoop().Quit(0); });
    return app.Run();
}
