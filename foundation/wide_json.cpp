#include "foundation/wide_json.h"

#include <stdexcept>

#include "foundation/text_conversion.h"

CWideJson::CWideJson(bool arrayKind)
    : value_(arrayKind ? nlohmann::json::array() : nlohmann::json::object()), arrayKind_(arrayKind) {}

void CWideJson::CheckObject() const {
    if (arrayKind_) throw std::logic_error("No Is ObjJson");
}

void CWideJson::Set(const std::wstring& name, const std::wstring& value) { Set(W2Utf8(name), W2Utf8(value)); }

void CWideJson::Set(const std::string& name, const std::wstring& value) { Set(name, W2Utf8(value)); }

void CWideJson::Set(const std::string& name, const std::string& value) {
    CheckObject();
    value_[name] = value;
}

std::string CWideJson::Dump(int indent) const {
    return value_.dump(indent, ' ', false, nlohmann::json::error_handler_t::strict);
}

std::wstring CWideJson::DumpW(int indent) const { return Utf82W(Dump(indent)); }

std::wstring JsonTextFromPairs(const std::vector<std::pair<std::wstring, std::wstring>>& pairs) {
    CWideJson json(false);
    for (const auto& [name, value] : pairs) json.Set(name, value);
    return json.DumpW(-1);
}
