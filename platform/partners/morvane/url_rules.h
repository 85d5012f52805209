#pragma once
// How the account library turns a JSON object into a page address.
//
//   BuildUrl(json, path, base) = base + path + query
//   query = the object's members sorted by name, each "name=value" with both parts
//           percent-encoded (RFC 3986 unreserved characters kept), joined by '&'; a string
//           member gives its text, any other member its compact JSON text.
//   The query follows the path directly when the path ends with '?' or '&'; otherwise '?' (or
//   '&' when the path already holds a '?') is put between them.
//   A text that is not a JSON object, or passes the bounds of outside JSON (size and nesting,
//   bounded_json.h), gives base + path alone: the page opens without values.
//
//   BuildSignedUrl(json, path, base, key, time) adds the member "timestamp" (seconds since
//   1970, decimal) to the object, builds the query as above, and appends "&sign=" followed by
//   the lower-case hex HMAC-SHA256 of that query text keyed with the key's UTF-8 bytes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::morvane {

std::string BuildQuery(const std::string& json, bool* valid = nullptr);
std::string BuildUrl(const std::string& json, const std::string& path, const std::string& base);
std::string BuildSignedUrl(const std::string& json, const std::string& path, const std::string& base,
                           const std::string& key, std::int64_t unixSeconds);
std::string HmacSha256Hex(const std::string& key, const std::string& text);
// Lower-case hex digits of the bytes.
std::string HexDigits(const unsigned char* bytes, std::size_t size);

}  // namespace velmora::morvane
