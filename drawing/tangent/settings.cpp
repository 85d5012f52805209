/*
 * Lays the texts found in the registry over the defaults of a fresh TangentSettings, and provides
 * the pause between polls, which a caller can replace.
 */
#include "drawing/tangent/settings.h"

#include "foundation/registry_ex.h"
#include "foundation/text_conversion.h"

#include <chrono>
#include <exception>
#include <thread>

namespace {

constexpr const wchar_t* kSettingsKey = L"SOFTWARE\\Velmora\\Tangent";

// The text of a value under the settings key of the hive, or the fallback when there is none.
std::wstring StoredText(HKEY hive, const wchar_t* name, const std::wstring& fallback) {
    try {
        CRegistryEx key(hive, kSettingsKey, name, false);
        return key.GetSz(fallback);
    } catch (const std::exception&) {
        // A key that cannot be read counts as one that is not there, so loading goes on with the
        // default.
        return fallback;
    }
}

}  // namespace

TangentSettings LoadTangentSettings() {
    TangentSettings settings;
    const auto text = [](const wchar_t* name, const std::wstring& fallback) {
        return StoredText(HKEY_CURRENT_USER, name, fallback);
    };
    settings.serviceUrl = text(L"ServiceUrl", settings.serviceUrl);
    settings.caFile = W2Utf8(text(L"CaFile", Utf82W(settings.caFile)));
    // The machine's value is passed as the fallback of the user's: it is read each time but counts
    // only when the user has none.
    settings.replyKeyText = W2Utf8(text(L"ReplyKeyText", StoredText(HKEY_LOCAL_MACHINE, L"ReplyKeyText", L"")));
    settings.serverAddress = W2Utf8(text(L"ServerAddress", Utf82W(settings.serverAddress)));
    return settings;
}

void SleepBetweenPolls(const TangentSettings& settings, uint32_t milliseconds) {
    if (settings.sleep) {
        settings.sleep(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}
