#pragma once
// A JSON document builder over jsoncpp: strings, string arrays, nested documents and arrays
// of documents, keyed by wide names and written as compact UTF-8 text.

#include <map>
#include <string>
#include <vector>

class CqJsonCpp {
public:
    CqJsonCpp() = default;
    CqJsonCpp(const CqJsonCpp&) = default;
    CqJsonCpp& operator=(const CqJsonCpp&) = default;
    virtual ~CqJsonCpp() = default;

    CqJsonCpp& SetString(const std::wstring& name, const std::wstring& value);
    CqJsonCpp& SetStrings(const std::map<std::wstring, std::wstring>& values);
    CqJsonCpp& SetStringArray(const std::wstring& name, const std::vector<std::wstring>& values);
    CqJsonCpp& AppendString(const std::wstring& name, const std::wstring& value);
    CqJsonCpp& SetObject(const std::wstring& name, const CqJsonCpp& document);
    // Under the empty name the documents become the elements of the root itself.
    CqJsonCpp& SetObjectArray(const std::wstring& name, const std::vector<CqJsonCpp>& documents);

    std::wstring& StringAt(const std::wstring& name) { return strings_[name]; }
    std::vector<std::wstring>& StringArrayAt(const std::wstring& name) { return stringArrays_[name]; }
    CqJsonCpp& ObjectAt(const std::wstring& name) { return objects_[name]; }

    // Compact UTF-8 text with members in jsoncpp's order; an empty document is "null".
    virtual std::string ToString() const;
    std::wstring ToWString() const;
    // The strings only, as name=value pairs joined by "&", unescaped.
    std::wstring ToQueryString() const;

private:
    friend struct JsonCppBuilder;

    std::map<std::wstring, CqJsonCpp> objects_;
    std::map<std::wstring, std::wstring> strings_;
    std::map<std::wstring, std::vector<std::wstring>> stringArrays_;
    std::map<std::wstring, std::vector<CqJsonCpp>> objectArrays_;
};
