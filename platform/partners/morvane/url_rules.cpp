/*
 * Composes addresses from JSON text: parse within bounds, flatten the members into a sorted map,
 * encode and join them, then attach the result to base and path. The signed form takes the same
 * route with a timestamp added, and signs the finished query text.
 */
#include "platform/partners/morvane/url_rules.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <map>
#include <nlohmann/json.hpp>

#include "platform/partners/common/bounded_json.h"
#include "platform/partners/common/percent_encode.h"

namespace velmora::morvane {
namespace {

using Json = nlohmann::json;

// dump() would leave quotes around a string, so strings are read directly: "a" gives a, while 5
// gives 5 and null gives the text null.
std::string MemberText(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// Names are sorted before they are encoded. For example {"b":2,"a":"x y"} becomes a=x%20y&b=2, and
// {} gives empty text.
std::string QueryOf(const Json& object) {
    std::map<std::string, std::string> members;
    for (const auto& [name, value] : object.items()) members[name] = MemberText(value);
    std::string query;
    for (const auto& [name, value] : members) {
        if (!query.empty()) query += '&';
        query += partners::PercentEncode(name) + '=' + partners::PercentEncode(value);
    }
    return query;
}

std::string Join(const std::string& base, const std::string& path, const std::string& query) {
    std::string url = base + path;
    if (query.empty()) return url;
    const char last = path.empty() ? '\0' : path.back();
    // With query a=1, path "p" gives p?a=1, "p?x=2" gives p?x=2&a=1 and "p?" gives p?a=1. An empty
    // path has no last character to read and gets '?'.
    if (last != '?' && last != '&') url += path.find('?') == std::string::npos ? '?' : '&';
    return url + query;
}

// The host's values within the bounds of outside JSON: beyond them the text is no object.
Json ParseObject(const std::string& json) {
    Json parsed = partners::ParseBoundedJson(json);
    return parsed.is_object() ? parsed : Json();
}

}  // namespace

std::string BuildQuery(const std::string& json, bool* valid) {
    const Json object = ParseObject(json);
    // Tells an empty object from rejected text, since both give an empty query.
    if (valid) *valid = object.is_object();
    return object.is_object() ? QueryOf(object) : std::string();
}

std::string BuildUrl(const std::string& json, const std::string& path, const std::string& base) {
    return Join(base, path, BuildQuery(json));
}

std::string BuildSignedUrl(const std::string& json, const std::string& path, const std::string& base,
                           const std::string& key, std::int64_t unixSeconds) {
    Json object = ParseObject(json);
    if (!object.is_object()) return base + path;
    // Set before the query is built, so the signature covers it; a "timestamp" sent by the host is
    // overwritten.
    object["timestamp"] = std::to_string(unixSeconds);
    const std::string query = QueryOf(object);
    // The signature goes last, outside the sorted order, and covers the encoded query but neither
    // base nor path.
    return Join(base, path, query + "&sign=" + HmacSha256Hex(key, query));
}

std::string HmacSha256Hex(const std::string& key, const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), digest, &size);
    return HexDigits(digest, size);
}

std::string HexDigits(const unsigned char* bytes, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: byte 0x3f gives "3f".
        hex += kHex[bytes[i] >> 4];
        hex += kHex[bytes[i] & 0xf];
    }
    return hex;
}

}  // namespace velmora::morvane
