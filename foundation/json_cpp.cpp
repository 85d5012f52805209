#include "foundation/json_cpp.h"

#include <json/json.h>

#include "foundation/json_cpp_writer.h"
#include "foundation/text_conversion.h"

struct JsonCppBuilder {
    static Json::Value Build(const CqJsonCpp& document) {
        Json::Value root;
        for (const auto& [name, value] : document.strings_) root[W2Utf8(name)] = W2Utf8(value);
        for (const auto& [name, values] : document.stringArrays_) {
            for (const auto& value : values) root[W2Utf8(name)].append(W2Utf8(value));
        }
        for (const auto& [name, nested] : document.objects_) root[W2Utf8(name)] = Build(nested);
        for (const auto& [name, documents] : document.objectArrays_) {
            for (const auto& element : documents) {
                if (name.empty()) {
                    root.append(Build(element));
                } else {
                    root[W2Utf8(name)].append(Build(element));
                }
            }
        }
        return root;
    }
};

CqJsonCpp& CqJsonCpp::SetString(const std::wstring& name, const std::wstring& value) {
    strings_[name] = value;
    return *this;
}

CqJsonCpp& CqJsonCpp::SetStrings(const std::map<std::wstring, std::wstring>& values) {
    for (const auto& [name, value] : values) SetString(name, value);
    return *this;
}

CqJsonCpp& CqJsonCpp::SetStringArray(const std::wstring& name, const std::vector<std::wstring>& values) {
    stringArrays_[name] = values;
    return *this;
}

CqJsonCpp& CqJsonCpp::AppendString(const std::wstring& name, const std::wstring& value) {
    stringArrays_[name].push_back(value);
    return *this;
}

CqJsonCpp& CqJsonCpp::SetObject(const std::wstring& name, const CqJsonCpp& document) {
    objects_[name] = document;
    return *this;
}

CqJsonCpp& CqJsonCpp::SetObjectArray(const std::wstring& name, const std::vector<CqJsonCpp>& documents) {
    objectArrays_[name] = documents;
    return *this;
}

std::string CqJsonCpp::ToString() const { return JsonValueToUtf8(JsonCppBuilder::Build(*this), false); }

std::wstring CqJsonCpp::ToWString() const { return Utf82W(ToString()); }

std::wstring CqJsonCpp::ToQueryString() const {
    std::wstring out;
    for (const auto& [name, value] : strings_) {
        if (!out.empty()) out += L'&';
        out += name + L"=" + value;
    }
    return out;
}
