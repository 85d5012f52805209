/*
 * Serialises a jsoncpp value through a stream writer; the wide form converts the UTF-8 result.
 */
#include "foundation/json_cpp_writer.h"

#include <memory>
#include <sstream>

#include "foundation/text_conversion.h"

std::string JsonValueToUtf8(const Json::Value& value, bool styled) {
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    if (!styled) builder["indentation"] = "";
    // newStreamWriter hands over a raw pointer that the caller must delete.
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    std::ostringstream stream;
    writer->write(value, &stream);
    return stream.str();
}

std::wstring JsonValueToWString(const Json::Value& value, bool styled) {
    return Utf82W(JsonValueToUtf8(value, styled));
}
