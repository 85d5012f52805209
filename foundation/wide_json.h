#pragma once
// A JSON object (or array) of wide texts over nlohmann-json, and compact JSON from pairs.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

class CWideJson {
public:
    explicit CWideJson(bool arrayKind);
    ~CWideJson() = default;

    // Sets a string member; throws std::logic_error("No Is ObjJson") on an array.
    void Set(const std::wstring& name, const std::wstring& value);
    void Set(const std::string& name, const std::wstring& value);
    void Set(const std::string& name, const std::string& value);

    // Members sorted by name, non-ASCII unescaped; invalid UTF-8 throws. Indent -1 is compact.
    std::string Dump(int indent) const;
    std::wstring DumpW(int indent) const;

private:
    void CheckObject() const;

    nlohmann::json value_;
    bool arrayKind_;
};

std::wstring JsonTextFromPairs(const std::vector<std::pair<std::wstring, std::wstring>>& pairs);
