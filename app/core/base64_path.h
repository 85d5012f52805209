#pragma once
// Paths written as Base64 of their UTF-16LE code units, as the notification popup writes the
// lines of its hand-off file.

#include <string>

// The decoded bytes read as UTF-16LE (an odd last byte is dropped); empty when the text is not
// Base64.
std::wstring DecodeBase64W(const std::wstring& base64);
