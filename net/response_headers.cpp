/*
 * Reads the body length and a file name out of collected header text with regular expressions. A
 * name from the header or the address passes through PlainName, which cuts folders off, before it
 * is returned.
 */
#include "net/response_headers.h"

#include "foundation/path_parts.h"
#include "foundation/reg_ex.h"
#include "foundation/text_conversion.h"
#include "foundation/url_escape.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// The unsigned parameter matters: std::tolower is undefined for negative char values.
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Keeps the last component of whatever separators a server may send and refuses the names
// that mean a folder.
std::wstring PlainName(const std::wstring& name) {
    // Both separators count on every platform: "a/b\c.txt" gives "c.txt".
    const size_t cut = name.find_last_of(L"/\\");
    std::wstring plain = cut == std::wstring::npos ? name : name.substr(cut + 1);
    if (plain == L"." || plain == L".." || plain.find(L'\0') != std::wstring::npos) return {};
    return plain;
}

}  // namespace

std::optional<uint64_t> ContentLengthOf(const std::string& headerText) {
    CRegEx<std::string> regex;
    const std::string digits = regex.MatchString("content-length:\\s*(\\d+)", Lowered(headerText), 1, "");
    if (digits.empty()) return std::nullopt;
    // A number too large for 64 bits becomes the largest value, not an error.
    return std::strtoull(digits.c_str(), nullptr, 10);
}

std::wstring ServerFileName(const std::string& headerText, const std::string& url) {
    if (url.empty()) return {};
    CRegEx<std::string> regex;
    std::wstring name = Utf82W(regex.MatchString("Content-Disposition:.+?filename=([^\\s]+)", headerText, 1, ""));
    // The semicolon goes first because it hides the closing quote: "plan.dwg"; loses the
    // semicolon, then each quote.
    if (!name.empty() && name.back() == L';') name.pop_back();
    if (!name.empty() && name.back() == L'"') name.pop_back();
    if (!name.empty() && name.front() == L'"') name.erase(0, 1);
    name = PlainName(name);
    if (name.empty()) {
        // PlainName runs after the decoding, so separators that were percent-encoded are cut as
        // well.
        name = PlainName(GetFileNameOfPath(Utf82W(PercentDecode(EscapeUrl(url, true))), false));
    }
    return name;
}
