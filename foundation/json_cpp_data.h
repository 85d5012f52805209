#pragma once
// A JSON document builder over jsoncpp made of maps of string objects (the read history).

#include <json/json.h>
#include <map>
#include <string>
#include <vector>

// A map with the access operations the documents use. Documents belong to one thread, so it
// takes no lock.
template <class MapType>
class GuardedMap {
public:
    MapType& Map() { return map_; }
    const MapType& Map() const { return map_; }
    bool Contains(const typename MapType::key_type& name) const { return map_.count(name) != 0; }
    typename MapType::mapped_type& At(const typename MapType::key_type& name) { return map_[name]; }
    void Set(const typename MapType::key_type& name, const typename MapType::mapped_type& value) { map_[name] = value; }

private:
    MapType map_;
};

class CJsonCppData {
public:
    using StringMap = std::map<std::wstring, std::wstring>;

    CJsonCppData() = default;
    virtual ~CJsonCppData() = default;

    void SetString(const std::wstring& name, const std::wstring& value);
    void AppendString(const std::wstring& name, const std::wstring& value);
    void AppendObject(const std::wstring& name, const StringMap& object);
    void SetObject(const std::wstring& name, const StringMap& object);
    void AddArrayItem(const StringMap& item);

    // Compact text of the whole document; empty when nothing was added.
    std::wstring ToString() const;

    void WriteStrings(Json::Value& value) const;
    // A name whose objects are all empty becomes an empty array.
    void WriteObjectArrays(Json::Value& value) const;
    void WriteStringArrays(Json::Value& value) const;
    // Appends every non-empty root item to `value` as an object of string members.
    void WriteArrayItems(Json::Value& value) const;
    void WriteObjects(Json::Value& value) const;

private:
    GuardedMap<StringMap> strings_;
    GuardedMap<std::map<std::wstring, std::vector<StringMap>>> objectArrays_;
    GuardedMap<std::map<std::wstring, std::vector<std::wstring>>> stringArrays_;
    std::vector<StringMap> rootItems_;
    GuardedMap<std::map<std::wstring, StringMap>> objects_;
};
