#pragma once
// UTF-8 coding of the kernel, the one place that turns characters into UTF-8 bytes and back.
// What is no character (a surrogate, beyond U+10FFFF, bytes that do not decode) becomes U+FFFD.

#include <string>
#include <string_view>

std::wstring odUtf8ToWide(std::string_view utf8);
std::string odWideToUtf8(std::wstring_view wide);
void odAppendUtf8(std::string& out, char32_t ch);

// True when every byte belongs to a well-formed character (no overlong forms, no surrogates).
bool odIsValidUtf8(std::string_view bytes);
