/*
 * Pins the exact text the JSON classes write and read: member order, UTF-8 output, what empty
 * parts become, and which input is refused. Expected documents are compared as whole strings, so a
 * change in spacing, order or number format shows up here. The builders are tested by writing, the
 * reader by parsing literal text, and no state is shared between the tests.
 */
#include "foundation/json_cpp.h"
#include "foundation/json_cpp_data.h"
#include "foundation/json_cpp_reader.h"
#include "foundation/json_cpp_writer.h"
#include "foundation/wide_json.h"

#include <gtest/gtest.h>

#include "foundation/text_conversion.h"

namespace {

TEST(CqJsonCpp, CompactTextInKeyOrder) {
    CqJsonCpp document;
    document.SetString(L"b", L"2").SetString(L"a", L"1");
    EXPECT_EQ(document.ToString(), R"({"a":"1","b":"2"})");
    EXPECT_EQ(CqJsonCpp().ToString(), "null");

    CqJsonCpp nested;
    nested.SetObject(L"ext_data", CqJsonCpp()).SetString(L"名称", L"图纸").AppendString(L"list", L"x");
    nested.SetStringArray(L"none", {}).SetObjectArray(L"docs", {});
    // The empty nested document stays as a null member, while the empty string array and the empty
    // document array leave no member. The escaped bytes are the UTF-8 form of the Chinese name and
    // value, and that name sorts last because its first byte, E5, is above every ASCII letter.
    EXPECT_EQ(nested.ToString(),
              "{\"ext_data\":null,\"list\":[\"x\"],\"\xE5\x90\x8D\xE7\xA7\xB0\":\"\xE5\x9B\xBE\xE7\xBA\xB8\"}");
    EXPECT_EQ(nested.ToWString(), L"{\"ext_data\":null,\"list\":[\"x\"],\"名称\":\"图纸\"}");

    CqJsonCpp one, two;
    one.SetString(L"n", L"1");
    two.SetString(L"n", L"2");
    CqJsonCpp root;
    root.SetObjectArray(L"", {one, two});
    EXPECT_EQ(root.ToString(), R"([{"n":"1"},{"n":"2"}])");

    CqJsonCpp copy = nested;
    // nested changes after the copy was taken, so a shared ext_data would show the new member in
    // copy as well.
    nested.ObjectAt(L"ext_data").SetString(L"k", L"v");
    EXPECT_EQ(copy.ToString().find("\"k\""), std::string::npos);  // copies are deep

    CqJsonCpp query;
    query.SetStrings({{L"b", L"x y"}, {L"a", L"1"}});
    EXPECT_EQ(query.ToQueryString(), L"a=1&b=x y");
}

TEST(CJsonCppData, Documents) {
    EXPECT_EQ(CJsonCppData().ToString(), L"");
    CJsonCppData history;
    history.AddArrayItem({{L"path", L"/home/u/图.dwg"}, {L"time", L"1"}});
    history.AddArrayItem({});
    history.AddArrayItem({{L"path", L"b"}});
    EXPECT_EQ(history.ToString(), L"[{\"path\":\"/home/u/图.dwg\",\"time\":\"1\"},{\"path\":\"b\"}]");

    CJsonCppData members;
    members.AppendObject(L"empty", {});
    members.AppendString(L"s", L"x");
    members.SetObject(L"gone", {});
    members.SetObject(L"obj", {{L"k", L"v"}});
    members.SetString(L"name", L"n");
    // Of the two empty objects, the one appended to an array leaves [] and the one set as a member
    // leaves nothing. The members come out sorted by name, not in the order of the calls.
    EXPECT_EQ(members.ToString(), LR"({"empty":[],"name":"n","obj":{"k":"v"},"s":["x"]})");

    Json::Value own;
    history.WriteArrayItems(own);
    EXPECT_EQ(own.size(), 2u);
    EXPECT_NE(JsonValueToWString(own, true).find(L'\n'), std::wstring::npos);
    EXPECT_EQ(JsonValueToWString(own, false).find(L'\n'), std::wstring::npos);
}

TEST(CJsonCppReader, TextToStringMap) {
    std::map<std::string, std::string> map;
    // big lies above the 32-bit range and u64 is 2^64 - 1, above the signed 64-bit range, so it
    // has to take the unsigned branch of ValueToText.
    ASSERT_TRUE(CJsonCppReader::JsonTextToStringMap(
        R"({"i":1,"b":true,"n":null,"s":"x","r":1.5,"neg":-1,"big":5000000000,"u64":18446744073709551615})", map));
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"i", "1"},
                                                       {"b", "1"},
                                                       {"n", "null"},
                                                       {"s", "x"},
                                                       {"r", "1.500000"},
                                                       {"neg", "-1"},
                                                       {"big", "5000000000"},
                                                       {"u64", "18446744073709551615"}}));
    map.clear();
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    const std::string deepObject = R"({"a":)" + std::string(1200, '[') + "1" + std::string(1200, ']') + "}";
    // The list elements must share one type, hence c_str() on the two built strings beside the
    // literals. A parser exception that escaped would fail the test too, not just a true result.
    for (const std::string text : {R"({"o":{}})", R"({"a":[1]})", "[1,2]", "{broken", "", "7", deep.c_str(),
                                   deepObject.c_str()}) {
        EXPECT_FALSE(CJsonCppReader::JsonTextToStringMap(text, map)) << text.substr(0, 20);
    }
    EXPECT_TRUE(CJsonCppReader::JsonTextToStringMap("null", map));
    EXPECT_TRUE(map.empty());

    std::string text;
    EXPECT_FALSE(CJsonCppReader::ValueToText(Json::Value(Json::objectValue), text));
    EXPECT_EQ(text, "jcr_value_object");
    EXPECT_FALSE(CJsonCppReader::ValueToText(Json::Value(Json::arrayValue), text));
    EXPECT_EQ(text, "jcr_value_array");
}

TEST(CJsonCppReader, RequireMemberTexts) {
    Json::Value object(Json::objectValue);
    object["code"] = 0;
    EXPECT_NO_THROW(CJsonCppReader::RequireMember(object, "code"));
    try {
        CJsonCppReader::RequireMember(object, "data");
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_EQ(ExceptionWhatUtf8ToW(e), L"Error:json对象key不存在\r\ndata");
    }
    try {
        CJsonCppReader::RequireMember(Json::Value("text"), "data");
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_EQ(ExceptionWhatUtf8ToW(e), L"Error:json 不是对象");
    }
    CJsonCppReader reader;
    EXPECT_NE(reader.GetReader(), nullptr);
    // The destructor calls Uninit once more, which resets a pointer that is already null.
    reader.Uninit();
    EXPECT_EQ(reader.GetReader(), nullptr);
}

TEST(CWideJson, PairsAndDumps) {
    // The repeated u_id keeps its last value, 13.
    EXPECT_EQ(JsonTextFromPairs({{L"u_id", L"12"}, {L"theme", L"dark"}, {L"u_id", L"13"}}),
              LR"({"theme":"dark","u_id":"13"})");
    CWideJson object(false);
    object.Set(L"名", L"值");
    EXPECT_EQ(object.Dump(-1), "{\"\xE5\x90\x8D\":\"\xE5\x80\xBC\"}");
    // FF occurs nowhere in valid UTF-8. Set accepts it, and the error comes from Dump, which has
    // to encode the text.
    object.Set(std::string("bad"), std::string("\xFF"));
    EXPECT_THROW(object.Dump(-1), nlohmann::json::exception);
    CWideJson array(true);
    EXPECT_THROW(array.Set(L"a", L"b"), std::logic_error);
    EXPECT_EQ(array.Dump(-1), "[]");
}

}  // namespace
