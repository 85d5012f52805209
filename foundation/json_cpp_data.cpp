/*
 * Gathers strings, string arrays, objects and object arrays under wide names, plus a list of
 * unnamed items, and turns them into one compact JSON text on request. The setters touch just the
 * containers; ToString builds a new jsoncpp tree from them each time through the Write methods,
 * with names and texts converted to UTF-8. One name used in several containers is still one member
 * of the tree, so a later Write step replaces what an earlier one stored there.
 */
#include "foundation/json_cpp_data.h"

#include "foundation/json_cpp_writer.h"
#include "foundation/text_conversion.h"

namespace {

Json::Value ObjectOf(const CJsonCppData::StringMap& map) {
    Json::Value object(Json::objectValue);
    for (const auto& [name, value] : map) object[W2Utf8(name)] = W2Utf8(value);
    return object;
}

}  // namespace

void CJsonCppData::SetString(const std::wstring& name, const std::wstring& value) { strings_.Set(name, value); }

void CJsonCppData::AppendString(const std::wstring& name, const std::wstring& value) {
    stringArrays_.At(name).push_back(value);
}

void CJsonCppData::AppendObject(const std::wstring& name, const StringMap& object) {
    objectArrays_.At(name).push_back(object);
}

void CJsonCppData::SetObject(const std::wstring& name, const StringMap& object) { objects_.Set(name, object); }

void CJsonCppData::AddArrayItem(const StringMap& item) { rootItems_.push_back(item); }

std::wstring CJsonCppData::ToString() const {
    if (strings_.Map().empty() && objectArrays_.Map().empty() && stringArrays_.Map().empty() && rootItems_.empty() &&
        objects_.Map().empty()) {
        return {};
    }
    // The root starts as null and takes its type from the first write: operator[] makes it an
    // object, append makes it an array.
    Json::Value root;
    WriteStrings(root);
    WriteObjectArrays(root);
    WriteStringArrays(root);
    WriteArrayItems(root);
    WriteObjects(root);
    return JsonValueToWString(root, false);
}

void CJsonCppData::WriteStrings(Json::Value& value) const {
    for (const auto& [name, text] : strings_.Map()) value[W2Utf8(name)] = W2Utf8(text);
}

void CJsonCppData::WriteObjectArrays(Json::Value& value) const {
    for (const auto& [name, objects] : objectArrays_.Map()) {
        Json::Value& array = value[W2Utf8(name)];
        array = Json::Value(Json::arrayValue);
        for (const auto& object : objects) {
            if (!object.empty()) array.append(ObjectOf(object));
        }
    }
}

void CJsonCppData::WriteStringArrays(Json::Value& value) const {
    for (const auto& [name, texts] : stringArrays_.Map()) {
        Json::Value& array = value[W2Utf8(name)];
        array = Json::Value(Json::arrayValue);
        for (const auto& text : texts) array.append(W2Utf8(text));
    }
}

void CJsonCppData::WriteArrayItems(Json::Value& value) const {
    for (const auto& item : rootItems_) {
        if (!item.empty()) value.append(ObjectOf(item));
    }
}

void CJsonCppData::WriteObjects(Json::Value& value) const {
    for (const auto& [name, object] : objects_.Map()) {
        // An empty object leaves no member at all, unlike an empty object list, which becomes [].
        if (!object.empty()) value[W2Utf8(name)] = ObjectOf(object);
    }
}
