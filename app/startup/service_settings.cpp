#include "app/startup/service_settings.h"

#include "foundation/file_ini.h"

namespace {

constexpr wchar_t kLocalAppService[] = L"https://127.0.0.1/";
constexpr wchar_t kLocalWebService[] = L"https://127.0.0.1/";
constexpr wchar_t kLocalOfficialSite[] = L"https://127.0.0.1/CAD";
constexpr wchar_t kLocalAdvertService[] = L"https://127.0.0.1/";
constexpr wchar_t kLocalFeedbackService[] = L"https://127.0.0.1/";

bool IsHttps(const std::wstring& address) { return address.starts_with(L"https://") && address.size() > 8; }

std::wstring BaseAddress(const std::wstring& address, const wchar_t* localDefault) {
    if (!IsHttps(address)) return localDefault;
    return address.back() == L'/' ? address : address + L'/';
}

bool IsApplicationKey(const std::wstring& key) {
    if (key.size() != 32) return false;
    for (const wchar_t c : key) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'))) return false;
    }
    return true;
}

}  // namespace

ServiceSettings ReadServiceSettings(const std::wstring& configIni) {
    CFileIni ini;
    ini.SetFile(configIni);
    ini.SetSection(kServiceSection);
    ServiceSettings settings;
    const std::wstring key = ini.GetString(L"AppKey", L"");
    settings.appKey = IsApplicationKey(key) ? key : L"";
    settings.appServiceUrl = BaseAddress(ini.GetString(L"AppServiceUrl", L""), kLocalAppService);
    settings.webServiceUrl = BaseAddress(ini.GetString(L"WebServiceUrl", L""), kLocalWebService);
    const std::wstring site = ini.GetString(L"OfficialSiteUrl", L"");
    settings.officialSiteUrl = IsHttps(site) ? site : kLocalOfficialSite;
    settings.advertServiceUrl = BaseAddress(ini.GetString(L"AdvertServiceUrl", L""), kLocalAdvertService);
    settings.feedbackServiceUrl = BaseAddress(ini.GetString(L"FeedbackServiceUrl", L""), kLocalFeedbackService);
    settings.feedbackKey = ini.GetString(L"FeedbackKey", L"");
    return settings;
}

AccountIdentity MakeAccountIdentity(const std::wstring& configIni, const ServiceSettings& settings) {
    return {L"Velmora",
            configIni,
            L"235",
            L"001",
            L"262",
            settings.appKey,
            settings.appServiceUrl,
            settings.webServiceUrl,
            settings.officialSiteUrl,
            L"262235205",
            settings.appKey,
            L"",
            L"",
            L"",
            L""};
}
