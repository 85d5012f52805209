#pragma once
// Conversions between wide text (wchar_t, one code point per unit), UTF-8, UTF-16 and the
// 8-bit "Acsi" code page (936). Sources stop at their first NUL, as the system's conversions do.

#include <exception>
#include <string>
#include <string_view>

// Basic converters: true on success; the result is written only on success and the optional
// error text receives a message on failure.
bool Utf82Unicode(std::string_view utf8, std::wstring& result, std::wstring* error = nullptr);
bool Unicode2Utf8(std::wstring_view wide, std::string& result, std::wstring* error = nullptr);
bool Acsi2WideByte(std::string_view acsi, std::wstring& result, std::wstring* error = nullptr);
bool WideByte2Acsi(std::wstring_view wide, std::string& result, std::wstring* error = nullptr);

// Value-returning forms: the empty text on failure.
std::wstring CvtUtf8ToW(std::string_view utf8);
std::string CvtWToUtf8(std::wstring_view wide);
std::wstring CvtAcsiToW(std::string_view acsi);
std::string CvtWToAcsi(std::wstring_view wide);
inline std::wstring Utf82W(std::string_view utf8) { return CvtUtf8ToW(utf8); }
inline std::string W2Utf8(std::wstring_view wide) { return CvtWToUtf8(wide); }
inline std::wstring Acsi2W(std::string_view acsi) { return CvtAcsiToW(acsi); }
inline std::string W2Acsi(std::wstring_view wide) { return CvtWToAcsi(wide); }
inline std::wstring W2W(std::wstring_view wide) { return std::wstring(wide); }

// Two-step conversions; the inner forms stop at the first step that fails.
bool CvtUtf8ToAcsi(std::string_view utf8, std::string& result, std::wstring* error);
bool CvtAcsiToUtf8(std::string_view acsi, std::string& result, std::wstring* error);
std::string CvtUtf8ToAcsi(std::string_view utf8);
std::string CvtAcsiToUtf8(std::string_view acsi);

// OEM text is the same code page as Acsi text here.
std::wstring Oem2W(const char* oem);

std::wstring ExceptionWhatAcsiToW(const std::exception& e);
std::wstring ExceptionWhatUtf8ToW(const std::exception& e);

// UTF-16 at byte boundaries (files, records, registry data): surrogate pairs are made and
// joined; unpaired surrogates and an odd last byte become U+FFFD.
std::u16string WToUtf16(std::wstring_view wide);
std::wstring Utf16ToW(std::u16string_view utf16);
std::string WToUtf16Le(std::wstring_view wide);
std::wstring Utf16LeToW(std::string_view bytes);
