#include "foundation/wide_json.h"

#include <stdexcept>

#include "foundation/text_conversion.h"

CWideJson::CWideJson(bool arrayKind)
    : value_(arrayKind ? nlohmann::json::array() : nlohmann::json::object()), arrayKind_(arrayKind) {}

void CWideJson::CheckObject() const {
    if (arrayKind_) throw std::logic_error("No Is ObjJson");
}

void CWideJson::Set(const std::wstring& name, const std::wstring& value) { Set(WideToUtf8(name), WideToUtf8(value)); }

void CWideJson::Set(const std::string& name, const std::wstring& value) { Set(name, WideToUtf8(value)); }

void CWideJson::Set(const std::string& name, const std::string& value) {
    CheckObject();
    value_[name] = value;
}

std::string CWideJson::Dump(int indent) const {
    return value_.dump(indent, ' ', false, nlohmann::json::error_handler_t::strict);
}

std::wstring CWideJson::DumpW(int indent) const { return Utf8ToWide(Dump(indent)); }

std::wstring JsonTextFromPairs(const std::vector<std::pair<std::wstring, std::wstring>>& pairs) {
    CWideJson json(false);
    for (const auto& [name, value] : pairs) json.Set(name, value);
    return json.DumpW(-1);
}

std::string WideToUtf8(const std::wstring& text) { return W2Utf8(text); }

std::wstring Utf8ToWide(const std::string& text) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.size() > 2 && std::string_view(text).substr(0, 3) == kBom) return Utf82W(std::string_view(text).substr(3));
    return Utf82W(text);
}
