#include "net/response_headers.h"

#include "foundation/paths.h"
#include "foundation/text_conversion.h"
#include "foundation/url_escape.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::optional<uint64_t> FirstNumber(const std::string& text, const boost::regex& pattern) {
    boost::smatch match;
    if (!boost::regex_search(text, match, pattern)) return std::nullopt;
    return std::strtoull(match[1].str().c_str(), nullptr, 10);
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Keeps the last component of whatever separators a server may send and refuses the names
// that mean a folder.
std::wstring PlainName(const std::wstring& name) {
    const size_t cut = name.find_last_of(L"/\\");
    std::wstring plain = cut == std::wstring::npos ? name : name.substr(cut + 1);
    if (plain == L"." || plain == L".." || plain.find(L'\0') != std::wstring::npos) return {};
    return plain;
}

}  // namespace

std::optional<uint64_t> ContentLengthOf(const std::string& headerText) {
    static const boost::regex pattern("content-length:\\s*(\\d+)");
    return FirstNumber(Lowered(headerText), pattern);
}

std::wstring ServerFileName(const std::string& headerText, const std::string& url) {
    if (url.empty()) return {};
    static const boost::regex pattern("Content-Disposition:.+?filename=([^\\s]+)");
    std::wstring name;
    boost::smatch match;
    if (boost::regex_search(headerText, match, pattern)) name = Utf82W(match[1].str());
    if (!name.empty() && name.back() == L';') name.pop_back();
    if (!name.empty() && name.back() == L'"') name.pop_back();
    if (!name.empty() && name.front() == L'"') name.erase(0, 1);
    name = PlainName(name);
    if (name.empty()) {
        name = PlainName(GetFileNameOfPath(Utf82W(PercentDecode(EscapeUrl(url, true)))));
    }
    return name;
}
