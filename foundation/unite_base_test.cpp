/*
 * Checks the error and info texts of CUniteBase and the sizing rules of the text buffer that holds
 * them.
 */
#include "foundation/unite_base.h"

#include <gtest/gtest.h>

namespace {

// Overrides GetErr alone, so the text from GetLastErr shows whether the base class calls it
// virtually.
class Derived : public CUniteBase {
public:
    const wchar_t* GetErr() override { return L"derived"; }
};

TEST(UniteBase, FreshTextsAreEmpty) {
    CUniteBase base;
    ASSERT_NE(base.GetErr(), nullptr);
    EXPECT_STREQ(base.GetErr(), L"");
    EXPECT_STREQ(base.GetInfo(), L"");
    EXPECT_STREQ(base.GetLastInfo(), L"");
}

TEST(UniteBase, ErrorTextsAreKeptWholeAndCleared) {
    CUniteBase base;
    // Longer than the 260 characters the error buffer starts with, so keeping it whole requires
    // growth.
    const std::wstring long_text(300, L'x');
    base.SetErr(L"Err:无法解析命令行参数\r\n%s", long_text.c_str());
    EXPECT_EQ(std::wstring(base.GetLastErr()), L"Err:无法解析命令行参数\r\n" + long_text);
    base.ClearLastErr();
    EXPECT_STREQ(base.GetErr(), L"");
    // A conversion that does not match the text argument leaves an empty error.
    base.SetErr(L"%d", L"wrong type");
    EXPECT_STREQ(base.GetErr(), L"");
}

TEST(UniteBase, LastErrGoesThroughTheDerivedClass) {
    Derived derived;
    EXPECT_STREQ(derived.GetLastErr(), L"derived");
}

TEST(TextBuffer, GrowthRule) {
    CTextBufferW buffer;
    EXPECT_EQ(buffer.Capacity(), 260u);
    EXPECT_EQ(buffer.MaxLength(), 259u);
    buffer.Format(L"%s", std::wstring(40, L'a').c_str());
    const wchar_t* first = buffer.Data();
    // 40 characters and the terminator: formatting lowers the reported capacity from 260 to what
    // is needed.
    EXPECT_EQ(buffer.Capacity(), 41u);
    buffer.Format(L"%s", L"0123456789");
    EXPECT_EQ(buffer.Data(), first);  // shorter text reuses the block
    EXPECT_EQ(buffer.Capacity(), 11u);
    buffer.Assign(L"abcdefghij");  // same length: a fresh block of exactly 11
    EXPECT_EQ(buffer.Capacity(), 11u);
    EXPECT_STREQ(buffer.Data(), L"abcdefghij");
    // Reserve returns the capacity from before the call, here 11, and then sets the new one.
    EXPECT_EQ(buffer.Reserve(5), 11u);
    EXPECT_EQ(buffer.Capacity(), 5u);
    // Four characters and the terminator fill the capacity of 5 exactly.
    buffer.Format(L"%d,%d", 3, -4);
    EXPECT_STREQ(buffer.Data(), L"3,-4");
}

}  // namespace
