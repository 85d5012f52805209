#pragma once
// Percent escaping of addresses and query strings (byte text).

#include <map>
#include <string>
#include <string_view>

std::string PercentEncode(std::string_view text, bool keepUrl);
std::string PercentDecode(std::string_view text);
// True for well-formed UTF-8 that holds at least one byte of 0x80 or above.
bool IsUtf8Text(std::string_view text);

// Normalises an address before it is sent: escapes once, whatever was escaped already.
// "+", "%2B" and "%25" stay as they are, so signed addresses keep their meaning.
std::string EscapeUrl(std::string_view text, bool keepUrl);
std::string UnescapeUrl(std::string_view text);

std::string BuildQueryString(const std::map<std::string, std::string>& parameters, bool encode);
std::string BuildQueryUrl(std::string_view base, const std::map<std::string, std::string>& parameters, bool encode);
