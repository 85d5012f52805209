#pragma once
// Paths written as Base64 of their UTF-16LE code units, as the notification popup writes the
// lines of its hand-off file.

#include <string>
#include <string_view>
#include <vector>

// The decoded bytes read as UTF-16LE (an odd last byte is dropped); empty when the text is not
// Base64.
std::wstring DecodeBase64W(const std::wstring& base64);

// The paths of a hand-off file, one Base64 line each (a line's CR ending dropped), in order; a
// line that is not Base64 gives an empty path.
std::vector<std::wstring> DecodeHandOffLines(std::string_view text);
