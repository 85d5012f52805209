// libFuzzer entry: the bytes, cut at "|||", are the resources of one window: its layout
// (LAYOUT:main), its UI definitions (UIDEF:uidef), a layout to include (LAYOUT:part), the
// resource index uires.idx (empty: the index naming the other four) and further definitions
// (UIDEF:skins). The definitions are loaded and the window made as a program does.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soui/application.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/res_provider.h"

namespace {

std::vector<std::string> Fields(std::string_view bytes) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find("|||", start);
        fields.emplace_back(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos || fields.size() == 5) break;
        start = end + 3;
    }
    fields.resize(5);
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> fields = Fields(std::string_view(reinterpret_cast<const char*>(data), size));
    std::map<std::string, std::string> files = {
        {"layout/main.xml", fields[0]},
        {"uidef/uidef.xml", fields[1]},
        {"layout/part.xml", fields[2]},
        {"uidef/skins.xml", fields[4]},
        {"uires.idx", fields[3].empty() ? "<resource>"
                                          "<LAYOUT><file name=\"main\" path=\"layout/main.xml\"/>"
                                          "<file name=\"part\" path=\"layout/part.xml\"/></LAYOUT>"
                                          "<UIDEF><file name=\"uidef\" path=\"uidef/uidef.xml\"/>"
                                          "<file name=\"skins\" path=\"uidef/skins.xml\"/></UIDEF>"
                                          "</resource>"
                                        : fields[3]},
    };
    SOUI::SApplication app(L"VelmoraLayoutFuzz");
    auto provider = std::make_unique<SOUI::SResProviderEmbedded>();
    std::wstring error;
    if (!provider->Init(std::move(files), error)) return 0;
    app.AddResProvider(std::move(provider));
    app.InitUiDef(L"UIDEF:uidef");
    SOUI::SHostWnd host(L"LAYOUT:main");
    if (host.Create(nullptr)) host.DestroyWindow();
    return 0;
}
