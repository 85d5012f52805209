/*
 * Checks that option text, argument arrays and stored values all lead to the same key and value
 * pairs. The first test reads command text and an argv array, the second fixes the order and
 * quoting of the written line, and the third writes a line with one parser and reads it with
 * another.
 */
#include "foundation/cmd_line_parse.h"

#include <gtest/gtest.h>

namespace {

TEST(CmdLineParse, Parse) {
    CCmdLineParse parser;
    ASSERT_TRUE(parser.Parse(L"/A=1 /b=\"x y\""));
    EXPECT_EQ(parser.GetParam(L"/a"), L"1");
    EXPECT_EQ(parser.GetParam(L"/B"), L"x y");
    // The first value is empty because a blank follows the equals sign; the second /a then
    // replaces it, and the bare word matches no option.
    ASSERT_TRUE(parser.Parse(L"/a= /a=2 trailing"));
    EXPECT_EQ(parser.GetParam(L"/a"), L"2");
    ASSERT_TRUE(parser.Parse(L"/a="));
    // The old text proves that an option found with an empty value still overwrites the output.
    std::wstring value = L"old";
    EXPECT_TRUE(parser.GetParam(L"/a", value));
    EXPECT_EQ(value, L"");
    EXPECT_FALSE(parser.GetParam(L"", value));
    ASSERT_TRUE(parser.Parse(L"/url=x?a=1"));  // the key ends at the first equals sign
    EXPECT_EQ(parser.GetParam(L"/url"), L"x?a=1");
    EXPECT_FALSE(parser.Parse(L"no options here"));
    EXPECT_STREQ(parser.GetErr(), L"Err:无法解析命令行参数\r\nno options here");

    // Arguments as the child receives them: each option whole, without the quotes.
    const wchar_t* argv[] = {L"/usr/bin/QmUp", L"/x=1", L"/path=/home/u/My Files/a.dwg", L"/q=a\" /z=\"b", L"loose"};
    // The /path and /q values hold blanks, so the constructor quotes them again and escapes the
    // inner quotes. The /z= inside the /q value therefore stays part of that value.
    CCmdLineParse fromArgs(5, argv);
    ASSERT_TRUE(fromArgs.Parse());
    EXPECT_EQ(fromArgs.GetParam(L"/x"), L"1");
    EXPECT_EQ(fromArgs.GetParam(L"/path"), L"/home/u/My Files/a.dwg");
    EXPECT_EQ(fromArgs.GetParam(L"/q"), L"a\" /z=\"b");
    EXPECT_EQ(fromArgs.GetParam(L"/z"), L"");
}

TEST(CmdLineParse, ToCmdLine) {
    CCmdLineParse parser;
    parser.SetParam(L"/b", L"2");
    parser.SetParam(L"/a", L"x y");
    EXPECT_EQ(parser.ToCmdLine(), L"/a=\"x y\" /b=\"2\"");
    parser.SetParam(L"/Url", L"v");
    std::wstring value;
    EXPECT_FALSE(parser.GetParam(L"/Url", value));  // looked up lower-cased
    // Keys are written in map order, so the capital U sorts before the small letters.
    EXPECT_EQ(parser.ToCmdLine(), L"/Url=\"v\" /a=\"x y\" /b=\"2\"");
    CCmdLineParse quoted;
    // A value that is already quoted is unquoted first, so it gets one pair of quotes, not two.
    quoted.SetParam(L"/q", L"\"already\"");
    EXPECT_EQ(quoted.ToCmdLine(), L"/q=\"already\"");
}

TEST(CmdLineParse, HostileValuesRoundTripWithoutInjectingOptions) {
    const std::wstring values[] = {
        L"C:\\dir\\",       // trailing backslash
        L"a\" /admin=\"1",  // quote that would close the value early
        L"x\\\" /y=1",      // backslash before a quote
        L"/k=v",            // looks like an option
        L"p=1&q=2 r",       // equals signs and blanks
        L"中文 路径",      L"",
    };
    for (const auto& value : values) {
        CCmdLineParse writer;
        writer.SetParam(L"/v", value);
        // /z sorts after /v, so a /v value that ran past its closing quote would damage it.
        writer.SetParam(L"/z", L"last");
        const std::wstring line = writer.ToCmdLine();
        CCmdLineParse reader;
        ASSERT_TRUE(reader.Parse(line.c_str())) << line;
        EXPECT_EQ(reader.GetParam(L"/v"), value) << line;
        EXPECT_EQ(reader.GetParam(L"/z"), L"last") << line;
        EXPECT_EQ(reader.GetParam(L"/admin"), L"") << line;
        EXPECT_EQ(reader.GetParam(L"/y"), L"") << line;
        EXPECT_EQ(reader.GetParam(L"/k"), L"") << line;
    }
}

}  // namespace
