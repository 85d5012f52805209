#pragma once
// How the kit reads attribute text: names without regard to case, integers in decimal or "0x"
// hexadecimal, booleans, colours and lists of numbers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soui/soui_types.h"

namespace SOUI {

bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
std::wstring ToLower(std::wstring_view text);
std::wstring Trim(std::wstring_view text);
std::vector<std::wstring> SplitList(std::wstring_view text, wchar_t separator);

// Decimal (optionally signed) or "0x" hexadecimal; nothing for anything else.
std::optional<long long> ParseInteger(std::wstring_view text);
std::optional<double> ParseNumber(std::wstring_view text);
// Off for "0" and "false" (any case), on otherwise.
bool ParseBool(std::wstring_view text);
// "#RGB", "#RRGGBB", "#RRGGBBAA", "rgb(r,g,b)" or "rgba(r,g,b,a)".
std::optional<COLORREF> ParseColor(std::wstring_view text);
// One, two or four integers: "a" → all sides, "h,v", "l,t,r,b".
std::optional<RECT> ParseSides(std::wstring_view text);

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

}  // namespace SOUI
