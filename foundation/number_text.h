#pragma once
// Readers of decimal text in the manner of the C run time's _wtoi family: leading white space,
// an optional sign, digits up to the first other character; no digits give 0. Results clamp
// to the target type and never depend on the process locale.

#include <cstdint>
#include <string_view>

int32_t TextToInt32(std::wstring_view text);
int64_t TextToInt64(std::wstring_view text);
double TextToDouble(std::wstring_view text);
