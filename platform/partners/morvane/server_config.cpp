/*
 * Fetches the service's configuration, keeps it in the shared state under "server_config" and
 * answers questions about it. Load passes the reply to Take, which stores it or applies the
 * failure rule. The getters read the state anew on each call through Config and Member, so a new
 * configuration shows at once, and each supplies its own default for a missing member.
 */
#include "platform/partners/morvane/server_config.h"

#include <algorithm>

#include "platform/partners/common/bounded_json.h"
#include "platform/partners/common/https_client.h"

namespace velmora::morvane {
namespace {

// The start-up waits for the configuration: a slow service is given up on after this.
constexpr auto kConfigWait = std::chrono::seconds(5);

}  // namespace

nlohmann::json ServerConfig::Config() const {
    nlohmann::json config = context_.state.Value("server_config");
    return config.is_object() ? config : nlohmann::json::object();
}

std::string ServerConfig::Member(const char* name) const {
    const nlohmann::json config = Config();
    const auto member = config.find(name);
    if (member == config.end() || member->is_null()) return {};
    // Numbers and booleans become their JSON text, so 1 and "1" read the same.
    return member->is_string() ? member->get<std::string>() : member->dump();
}

bool ServerConfig::Switch(const char* name, bool fallback) const {
    const std::string text = Member(name);
    // Only a missing, null or empty member gives the fallback; any other text but "1" or "true" is
    // off. With account_ui, 0 becomes "0" and gives false, while no member gives true.
    if (text.empty()) return fallback;
    return text == "1" || text == "true";
}

const wchar_t* ServerConfig::GetLatestVersion() { return latestVersion_.Keep(Member("latest_version")); }

bool ServerConfig::IsAccountUiEnabled() { return Switch("account_ui", true); }

const wchar_t* ServerConfig::GetOfficialSiteUrl() {
    const std::string fromService = Member("official_site");
    // The service's address wins over the one set locally, which is a separate member of the state
    // and so outlives a new configuration.
    return officialSite_.Keep(fromService.empty() ? context_.state.Text("official_site") : fromService);
}

void ServerConfig::SetOfficialSiteUrl(const wchar_t* url) { context_.state.Set("official_site", Utf8(url)); }

bool ServerConfig::IsAdvertEnabled() { return Switch("advert", false); }

const wchar_t* ServerConfig::GetReportSwitch() {
    const std::string value = Member("report_switch");
    return reportSwitch_.Keep(value.empty() ? "0" : value);
}

const wchar_t* ServerConfig::GetValue(const wchar_t* name) {
    if (!name) return nullptr;
    const nlohmann::json values = Config().value("values", nlohmann::json::object());
    const auto value = values.is_object() ? values.find(Utf8(name)) : values.end();
    if (!values.is_object() || value == values.end() || value->is_null()) return nullptr;
    // Each name has a slot of its own, so asking for one value does not replace the text kept for
    // another.
    return values_[name].Keep(value->is_string() ? value->get<std::string>() : value->dump());
}

bool ServerConfig::Load(const wchar_t* url) {
    partners::HttpRequest request;
    request.url = Utf8(url);
    request.cancel = &context_.cancel;
    request.connectTimeout = std::min<std::chrono::milliseconds>(request.connectTimeout, kConfigWait);
    request.timeout = kConfigWait;
    const partners::HttpResult result = partners::PerformHttp(request);
    // A failed request goes on as an empty reply, which is no JSON object, so Take alone decides
    // what a failure does.
    return Take(result.ok ? result.body : std::string());
}

bool ServerConfig::Take(std::string_view reply) {
    nlohmann::json config = partners::ParseBoundedJson(reply);
    if (config.is_object()) {
        context_.state.Set("server_config", std::move(config));
        return true;
    }
    // The empty object is stored like a configuration, so the defaults also replace the last one
    // in the state file.
    if (!keepLastOnFailure_) context_.state.Set("server_config", nlohmann::json::object());
    return false;
}

}  // namespace velmora::morvane
