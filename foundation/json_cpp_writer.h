#pragma once
// Writing jsoncpp values as UTF-8 text (non-ASCII characters unescaped).

#include <json/json.h>
#include <string>

// Compact unless `styled`, which keeps jsoncpp's default indentation.
std::string JsonValueToUtf8(const Json::Value& value, bool styled);
std::wstring JsonValueToWString(const Json::Value& value, bool styled);
