#pragma once
// The server configuration: fetched from the account service as a JSON object and kept in the
// state file, so the last one received stays in force while the service cannot be reached.
//
// Wire form (every member optional):
//   {"latest_version": "1.2.0", "account_ui": 1, "advert": 0, "report_switch": "1",
//    "official_site": "https://host/CAD", "values": {"ForceUpdate": "0", "jcurl": "https://..."}}
// A reply that is not such an object, or passes the bounds of a reply (bounded_json.h), is no
// configuration. Without a configuration the account area is shown, adverts and reports are off and no
// newer version is known.

#include <map>
#include <string_view>

#include "platform/partners/morvane/context.h"
#include "platform/partners/morvane/wide_slot.h"
#include "platform/partners/morvane_export.h"

namespace velmora::morvane {

class ServerConfig final : public IMorvaneServerConfig {
public:
    explicit ServerConfig(Context& context) : context_(context) {}

    const wchar_t* GetLatestVersion() override;
    bool IsAccountUiEnabled() override;
    const wchar_t* GetOfficialSiteUrl() override;
    void SetOfficialSiteUrl(const wchar_t* url) override;
    bool IsAdvertEnabled() override;
    const wchar_t* GetReportSwitch() override;
    const wchar_t* GetValue(const wchar_t* name) override;
    // Fetches the configuration, waiting a few seconds at most.
    bool Load(const wchar_t* url) override;
    // True: a failed load keeps the configuration last received; false: it falls back to the
    // defaults above.
    void SetLoadOption(bool keepLastOnFailure) override { keepLastOnFailure_ = keepLastOnFailure; }

    // Takes the service's reply as the configuration, as Load does: false (and the fallback
    // above) when it is not a JSON object within the bounds of a reply.
    bool Take(std::string_view reply);

private:
    nlohmann::json Config() const;
    std::string Member(const char* name) const;
    bool Switch(const char* name, bool fallback) const;

    Context& context_;
    bool keepLastOnFailure_ = true;
    WideSlot latestVersion_, officialSite_, reportSwitch_;
    std::map<std::wstring, WideSlot> values_;
};

}  // namespace velmora::morvane
