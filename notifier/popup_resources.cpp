#include "notifier/popup_resources.h"

#include <memory>

#include "platform/soui/application.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/wide_text.h"

bool AddPopupResources(SOUI::SApplication& app, const std::wstring& folder) {
    auto provider = std::make_unique<SOUI::SResProviderFiles>();
    std::wstring error;
    if (!provider->Init(velmora::win32::WideToUtf8(folder), error)) {
        app.SetLastError(error);
        return false;
    }
    for (const auto& [name, id] : kPopupNamedIds) app.AddNamedId(name, id);
    app.AddResProvider(std::move(provider));
    return app.InitUiDef(L"uidef:xml_init");
}
