#pragma once
// Holder of a jsoncpp parser, and reading flat JSON objects into maps of texts.

#include <json/json.h>
#include <map>
#include <memory>
#include <string>

class CJsonCppReader {
public:
    CJsonCppReader();
    virtual ~CJsonCppReader();
    CJsonCppReader(const CJsonCppReader&) = delete;
    CJsonCppReader& operator=(const CJsonCppReader&) = delete;

    virtual bool Init() { return true; }
    virtual bool Uninit();
    virtual void OnCreated() {}

    Json::CharReader* GetReader() const { return reader_.get(); }

    // The members of a JSON object (or nothing for "null") as texts; false for unparsable text
    // (nesting too deep included), another top level, or a member that is an object or an array.
    static bool JsonTextToStringMap(const std::string& text, std::map<std::string, std::string>& map);
    // The text form of a scalar: null, integers of any sign and size, reals ("%f"), booleans
    // (1 or 0), strings. Objects and arrays fail with a marker text.
    static bool ValueToText(const Json::Value& value, std::string& text);
    // Throws std::runtime_error unless `value` is an object holding `name`.
    static void RequireMember(const Json::Value& value, const std::string& name);

private:
    Json::CharReaderBuilder builder_;
    std::unique_ptr<Json::CharReader> reader_;
};
