#pragma once
// The addresses of the maker's services and the account service's application key. They are
// settings of the installation, kept in section "SERVICE" of the data folder's config.ini, never
// part of the program: a local build without them talks to services on this machine and has no
// key.

#include <array>
#include <string>

struct ServiceSettings {
    std::wstring appKey;           // "AppKey": 32 letters and digits, else empty
    std::wstring appServiceUrl;    // "AppServiceUrl": base address of the application service
    std::wstring webServiceUrl;    // "WebServiceUrl": base address of the second web service
    std::wstring officialSiteUrl;  // "OfficialSiteUrl": the official web site's "/CAD" page
    std::wstring advertServiceUrl;  // "AdvertServiceUrl": base address of the advert service
    std::wstring feedbackServiceUrl;  // "FeedbackServiceUrl": base address of the feedback pages
    std::wstring feedbackKey;  // "FeedbackKey": the key the feedback pages are signed with, else empty
};

inline constexpr wchar_t kServiceSection[] = L"SERVICE";

// Reads the settings from the file. An address must be https (a base address gets its closing
// '/'); one that is missing or not https takes the local default, and so does a key that is not
// 32 letters and digits (it becomes empty). Without a feedback key the feedback page is not
// signed.
ServiceSettings ReadServiceSettings(const std::wstring& configIni);

// What the viewer tells the account component about itself, in the order of its initialisation
// call: product word, configuration file, three product codes, key, the three addresses, the
// statistics id, the key again and four empty texts.
using AccountIdentity = std::array<std::wstring, 15>;
AccountIdentity MakeAccountIdentity(const std::wstring& configIni, const ServiceSettings& settings);
