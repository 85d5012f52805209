/*
 * Builds JSON objects from wide or byte texts. Wide input is converted to UTF-8 on the way in, and
 * DumpW converts the finished text back.
 */
#include "foundation/wide_json.h"

#include <stdexcept>

#include "foundation/text_conversion.h"
#include "platform/win32/wide_text.h"

CWideJson::CWideJson(bool arrayKind)
    : value_(arrayKind ? nlohmann::json::array() : nlohmann::json::object()), arrayKind_(arrayKind) {}

// Runs before the member access, so an array reports this logic_error and not the library's own
// exception.
void CWideJson::CheckObject() const {
    if (arrayKind_) throw std::logic_error("No Is ObjJson");
}

namespace {

// JSON text is Unicode: a file name's bytes that are not UTF-8 are written as what they show as.
std::string JsonText(const std::wstring& text) { return velmora::win32::WideToDisplayUtf8(text); }

}  // namespace

void CWideJson::Set(const std::wstring& name, const std::wstring& value) { Set(JsonText(name), JsonText(value)); }

void CWideJson::Set(const std::string& name, const std::wstring& value) { Set(name, JsonText(value)); }

// The wide overloads end here, so the array check covers them too. Setting a name again replaces
// its value.
void CWideJson::Set(const std::string& name, const std::string& value) {
    CheckObject();
    value_[name] = value;
}

std::string CWideJson::Dump(int indent) const {
    // Byte texts are stored unchecked, so invalid UTF-8 shows up here and not in Set.
    return value_.dump(indent, ' ', false, nlohmann::json::error_handler_t::strict);
}

std::wstring CWideJson::DumpW(int indent) const { return Utf82W(Dump(indent)); }

// A repeated name keeps its last value, and no pairs give "{}".
std::wstring JsonTextFromPairs(const std::vector<std::pair<std::wstring, std::wstring>>& pairs) {
    CWideJson json(false);
    for (const auto& [name, value] : pairs) json.Set(name, value);
    return json.DumpW(-1);
}
