/*
 * Each builder hands a list of name and value pairs to one template, and the JSON type it picks
 * decides the member order: ordered_json keeps the order of the list, nlohmann::json sorts by
 * name.
 */
#include "online/page_json.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "foundation/text_conversion.h"

namespace {

using Members = std::vector<std::pair<const char*, std::wstring>>;

template <typename Json>
std::wstring Compact(const Members& members) {
    Json object = Json::object();
    for (const auto& [name, value] : members) object[name] = W2Utf8(value);
    // An indent of -1 keeps the text on one line, and false leaves non-ASCII characters as they
    // are. Invalid UTF-8 is written as U+FFFD; the default error handler would throw instead.
    return Utf82W(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::wstring InOrder(const Members& members) { return Compact<nlohmann::ordered_json>(members); }

}  // namespace

std::wstring LoginPageJson(const std::wstring& userId, const std::wstring& theme) {
    return InOrder({{"u_id", userId}, {"theme", theme}, {"dev", L"soui"}});
}

std::wstring UserCenterPageJson(const std::wstring& userId, const std::wstring& theme, bool deviceLogin) {
    return InOrder({{"theme", theme}, {"dev", L"soui"}, {"u_id", userId}, {"device_login", deviceLogin ? L"1" : L"0"}});
}

std::wstring AboutPageJson(const std::wstring& userId, const std::wstring& theme) {
    return Compact<nlohmann::json>({{"u_id", userId}, {"theme", theme}, {"dev", L"soui"}});
}

std::wstring FeedbackPageJson(const std::wstring& userId, const std::wstring& theme, const std::wstring& sessionId) {
    return InOrder({{"u_id", userId}, {"theme", theme}, {"dev", L"soui"}, {"session_id", sessionId}});
}

std::wstring RegisterPageJson(const std::wstring& theme) {
    return InOrder({{"u_id", L""}, {"theme", theme}, {"dev", L"soui"}});
}
