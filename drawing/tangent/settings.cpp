#include "drawing/tangent/settings.h"

#include "foundation/registry_ex.h"
#include "foundation/text_conversion.h"

#include <chrono>
#include <exception>
#include <thread>

TangentSettings LoadTangentSettings() {
    TangentSettings settings;
    try {
        CRegistryEx key(HKEY_CURRENT_USER, L"SOFTWARE\\Velmora\\Tangent", L"", false);
        const auto text = [&key](const wchar_t* name, const std::wstring& fallback) {
            key.SetValueName(name);
            return key.GetSz(fallback);
        };
        settings.serviceUrl = text(L"ServiceUrl", settings.serviceUrl);
        settings.caFile = W2Utf8(text(L"CaFile", Utf82W(settings.caFile)));
        settings.replyKeyText = W2Utf8(text(L"ReplyKeyText", Utf82W(settings.replyKeyText)));
        settings.serverAddress = W2Utf8(text(L"ServerAddress", Utf82W(settings.serverAddress)));
    } catch (const std::exception&) {
        // No key of our own: the defaults hold.
    }
    return settings;
}

void SleepBetweenPolls(const TangentSettings& settings, uint32_t milliseconds) {
    if (settings.sleep) {
        settings.sleep(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}
