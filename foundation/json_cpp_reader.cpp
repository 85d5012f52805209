/*
 * Parses JSON text with jsoncpp and flattens a one-level object into a map of plain texts.
 * JsonTextToStringMap makes its own parser for each call and passes the members one by one to
 * ValueToText, which refuses nested values and so ends the reading. RequireMember stands apart: it
 * reports by exception, with the message in UTF-8, where the other two report by their result.
 */
#include "foundation/json_cpp_reader.h"

#include <stdexcept>

#include "foundation/format.h"
#include "foundation/text_conversion.h"

CJsonCppReader::CJsonCppReader() : reader_(builder_.newCharReader()) { OnCreated(); }

// The qualified call fixes which Uninit runs; a derived override is out of reach during base
// destruction.
CJsonCppReader::~CJsonCppReader() { CJsonCppReader::Uninit(); }

bool CJsonCppReader::Uninit() {
    reader_.reset();
    return true;
}

bool CJsonCppReader::JsonTextToStringMap(const std::string& text, std::map<std::string, std::string>& map) {
    CJsonCppReader reader;
    Json::Value root;
    std::string errors;
    try {
        if (!reader.GetReader()->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    } catch (const std::exception&) {
        return false;  // the parser gives up on texts nested deeper than it can follow
    }
    if (root.isNull()) return true;
    if (!root.isObject()) return false;
    for (const auto& name : root.getMemberNames()) {
        std::string value;
        if (!ValueToText(root[name], value)) return false;
        // The map is not cleared first, and members already stored stay when a later one fails:
        // {"a":"1","b":[]} returns false but leaves a in the map.
        map[name] = value;
    }
    return true;
}

bool CJsonCppReader::ValueToText(const Json::Value& value, std::string& text) {
    try {
        switch (value.type()) {
            case Json::nullValue: text = "null"; return true;
            case Json::intValue: text = std::to_string(value.asInt64()); return true;
            case Json::uintValue: text = std::to_string(value.asUInt64()); return true;
            // %f gives six decimals, so 1.5 becomes 1.500000.
            case Json::realValue: text = FormatString("%f", value.asDouble()); return true;
            case Json::booleanValue: text = value.asBool() ? "1" : "0"; return true;
            case Json::stringValue: text = value.asString(); return true;
            case Json::objectValue: text = "jcr_value_object"; return false;
            case Json::arrayValue: text = "jcr_value_array"; return false;
        }
    } catch (const std::exception&) {
        text = "jcr_value_exception";
        return false;
    }
    text = "jcr_value_unknown";
    return false;
}

void CJsonCppReader::RequireMember(const Json::Value& value, const std::string& name) {
    if (!value.isObject()) throw std::runtime_error(W2Utf8(L"Error:json 不是对象"));
    if (!value.isMember(name)) {
        throw std::runtime_error(W2Utf8(FormatWString(L"Error:json对象key不存在\r\n%s", Utf82W(name))));
    }
}
