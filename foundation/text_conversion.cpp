/*
 * Converts text between wide strings, UTF-8, the Acsi code page and UTF-16. Four basic converters
 * return a bool and write their result only on success; the value-returning forms and the two-step
 * conversions are built on them. Wide text is the link between UTF-8 and Acsi, and each basic
 * converter cuts its source at the first NUL. The UTF-16 functions at the end make no such cut
 * themselves and have no failure result.
 */
#include "foundation/text_conversion.h"

#include <cerrno>

#include "foundation/code_page.h"
#include "foundation/format.h"
#include "platform/win32/unicode_codec.h"
#include "platform/win32/wide_text.h"

namespace {

using namespace velmora;

template <class CharT>
std::basic_string_view<CharT> UpToNul(std::basic_string_view<CharT> text) {
    // The search stays inside the view, so text without a NUL is used whole and needs no
    // terminator behind it.
    const size_t nul = text.find(CharT(0));
    return nul == std::basic_string_view<CharT>::npos ? text : text.substr(0, nul);
}

void SetSizeError(std::wstring* error, const wchar_t* converter) {
    if (error) *error = FormatWString(L"Err:%s,无法获取转换大小,%d", converter, errno);
}

}  // namespace

// Bad input is no failure here: a byte that does not decode becomes U+DC80..U+DCFF, so E4 B8 gives
// U+DCE4 U+DCB8, and Unicode2Utf8 turns these back into the same bytes.
bool Utf82Unicode(std::string_view utf8, std::wstring& result, std::wstring*) {
    result = win32::Utf8ToWide(UpToNul(utf8));
    return true;
}

bool Unicode2Utf8(std::wstring_view wide, std::string& result, std::wstring*) {
    result = win32::WideToUtf8(UpToNul(wide));
    return true;
}

bool Acsi2WideByte(std::string_view acsi, std::wstring& result, std::wstring* error) {
    const auto utf8 = codepage::AcsiToUtf8(UpToNul(acsi));
    if (!utf8) {
        SetSizeError(error, L"Acsi2WideByte");
        return false;
    }
    result = win32::Utf8ToWide(*utf8);
    return true;
}

bool WideByte2Acsi(std::wstring_view wide, std::string& result, std::wstring* error) {
    // The code page is reached by way of UTF-8: 中 becomes E4 B8 AD and then D6 D0. A character the
    // page cannot hold becomes "?" and does not make the call fail.
    const auto acsi = codepage::Utf8ToAcsi(win32::WideToUtf8(UpToNul(wide)));
    if (!acsi) {
        SetSizeError(error, L"WideByte2Acsi");
        return false;
    }
    result = *acsi;
    return true;
}

std::wstring CvtUtf8ToW(std::string_view utf8) {
    std::wstring out;
    return Utf82Unicode(utf8, out) ? out : std::wstring();
}

std::string CvtWToUtf8(std::wstring_view wide) {
    std::string out;
    return Unicode2Utf8(wide, out) ? out : std::string();
}

std::wstring CvtAcsiToW(std::string_view acsi) {
    std::wstring out;
    return Acsi2WideByte(acsi, out) ? out : std::wstring();
}

std::string CvtWToAcsi(std::wstring_view wide) {
    std::string out;
    return WideByte2Acsi(wide, out) ? out : std::string();
}

bool CvtUtf8ToAcsi(std::string_view utf8, std::string& result, std::wstring* error) {
    std::wstring wide;
    return Utf82Unicode(utf8, wide, error) && WideByte2Acsi(wide, result, error);
}

bool CvtAcsiToUtf8(std::string_view acsi, std::string& result, std::wstring* error) {
    std::wstring wide;
    // If the first step fails, && skips the second, so result keeps its old value and error keeps
    // the first step's message.
    return Acsi2WideByte(acsi, wide, error) && Unicode2Utf8(wide, result, error);
}

std::string CvtUtf8ToAcsi(std::string_view utf8) {
    std::string out;
    return CvtUtf8ToAcsi(utf8, out, nullptr) ? out : std::string();
}

std::string CvtAcsiToUtf8(std::string_view acsi) {
    std::string out;
    return CvtAcsiToUtf8(acsi, out, nullptr) ? out : std::string();
}

std::wstring Oem2W(const char* oem) { return oem ? CvtAcsiToW(oem) : std::wstring(); }

std::wstring ExceptionWhatAcsiToW(const std::exception& e) { return CvtAcsiToW(e.what()); }

std::wstring ExceptionWhatUtf8ToW(const std::exception& e) { return CvtUtf8ToW(e.what()); }

std::u16string WToUtf16(std::wstring_view wide) {
    std::u16string out;
    out.reserve(wide.size());
    // DecodeWide moves pos forward itself, so the loop header has no step. U+1F600 appends two
    // units, D83D DE00, which is why the reserved size is only a lower estimate.
    for (size_t pos = 0; pos < wide.size();) unicode::AppendUtf16(out, unicode::DecodeWide(wide, pos));
    return out;
}

std::wstring Utf16ToW(std::u16string_view utf16) {
    std::wstring out;
    out.reserve(utf16.size());
    for (size_t pos = 0; pos < utf16.size();) out += static_cast<wchar_t>(unicode::DecodeUtf16(utf16, pos));
    return out;
}

std::string WToUtf16Le(std::wstring_view wide) { return win32::WideToUtf16Le(wide); }

std::wstring Utf16LeToW(std::string_view bytes) {
    std::wstring out = win32::Utf16LeToWide(bytes.data(), bytes.size());
    // The bytes 41 00 42 give "A" and then U+FFFD for the incomplete last unit.
    if (bytes.size() % 2) out += static_cast<wchar_t>(unicode::kReplacement);
    return out;
}
