/*
 * Exercises the registry wrapper from creating a key through reading and deleting, including the
 * exact exception texts. Most tests open an object with an empty sub-key, create the key they
 * need, and then switch between values with SetValueName. The error cases run through ErrorText,
 * which turns an exception into wide text that can be compared.
 */
#include "foundation/registry_ex.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/sys_info.h"
#include "foundation/text_conversion.h"
#include "platform/win32/elevation.h"
#include "testing/temp_environment.h"

namespace {

// Runs the action and converts the code page text of its exception. An action that does not throw
// gives a marker text, so a comparison with an expected error fails visibly.
std::wstring ErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return ExceptionWhatAcsiToW(e);
    }
    return L"(no exception)";
}

class RegistryExTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test gets its own
    // environment, set up before its body and torn down after it.
    velmora::testing::TempEnvironment env_;
};

TEST_F(RegistryExTest, ValuesRoundTrip) {
    CRegistryEx reg(HKEY_CURRENT_USER, L"", L"名称", false);
    reg.CreateKey(L"Software\\Velmora\\Test");
    // Chinese characters and one beyond the 16-bit range check that the UTF-16LE conversion, with
    // its surrogate pair, works in both directions.
    reg.SetSz(REG_SZ, L"VelmoraCAD看图\U0001F600");
    EXPECT_EQ(reg.GetSz(L"d"), L"VelmoraCAD看图\U0001F600");
    reg.SetValueName(L"number");
    reg.SetDword(0x01020304);
    EXPECT_EQ(reg.GetDword(7), 0x01020304u);
    reg.SetValueName(L"blob");
    const BYTE bytes[] = {0, 0xFF, 0x10};
    reg.SetBinary(bytes, 3);
    DWORD size = 0;
    const BYTE* data = reg.GetBinary(&size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(bytes, bytes + 3));
    reg.SetValueName(L"expand");
    reg.SetText(L"%HOME%/x", REG_EXPAND_SZ);
    EXPECT_EQ(reg.GetSz(L""), L"%HOME%/x");  // not expanded
    reg.SetValueName(L"multi");
    // The explicit length 9 keeps the inner NULs: "one" and "two" with one NUL each make 8, and
    // the list's closing NUL is the ninth.
    const std::string multi = WToUtf16Le(std::wstring(L"one\0two\0\0", 9));
    reg.SetRegData(reinterpret_cast<const BYTE*>(multi.data()), static_cast<DWORD>(multi.size()), REG_MULTI_SZ);
    EXPECT_EQ(reg.GetSz(L""), L"one");

    // A second object opens the key by path, showing that the value is in the registry and not
    // just held by the first object.
    CRegistryEx reopened(HKEY_CURRENT_USER, L"Software\\Velmora\\Test", L"名称", false);
    EXPECT_EQ(reopened.GetSz(L""), L"VelmoraCAD看图\U0001F600");
}

TEST_F(RegistryExTest, MissingValuesGiveDefaults) {
    CRegistryEx reg(HKEY_CURRENT_USER, L"", L"missing", false);
    reg.CreateKey(L"Software\\Velmora\\Test");
    EXPECT_EQ(reg.GetSz(L"dflt"), L"dflt");
    EXPECT_EQ(reg.GetDword(42), 42u);
    EXPECT_EQ(reg.GetBinary(nullptr), nullptr);
    // A value that was never there counts as deleted, since it is gone afterwards; an empty name
    // is refused.
    EXPECT_TRUE(reg.DeleteValue());
    reg.SetValueName(L"");
    EXPECT_FALSE(reg.DeleteValue());
}

TEST_F(RegistryExTest, DwordFromOtherValues) {
    CRegistryEx reg(HKEY_CURRENT_USER, L"", L"", false);
    reg.CreateKey(L"Software\\Velmora\\Dword");
    reg.SetValueName(L"text");
    // Three digits and the NUL take eight bytes, too many for the number buffer, so GetDword falls
    // back to the text.
    reg.SetSz(REG_SZ, L"123");
    EXPECT_EQ(reg.GetDword(0), 123u);
    reg.SetValueName(L"char");
    reg.SetSz(REG_SZ, L"A");  // "A" and its NUL are four bytes
    // The bytes 41 00 00 00 fill the number buffer exactly, so they are read as the number 65 and
    // not parsed as text.
    EXPECT_EQ(reg.GetDword(0), 65u);
    reg.SetValueName(L"empty");
    // Empty text is stored with no bytes, so the query succeeds with size 0 and the size check
    // throws instead of giving the default.
    reg.SetSz(REG_SZ, L"");
    EXPECT_EQ(ErrorText([&] { reg.GetDword(0); }), L"Err:0 != 4,empty,CRegistryEx::GetDword");
    reg.SetValueName(L"wide");
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    reg.SetBinary(eight, 8);
    // Eight bytes send GetDword to GetSz, which rejects REG_BINARY (type 3); that is why the text
    // names GetSz.
    EXPECT_EQ(ErrorText([&] { reg.GetDword(0); }), L"Err:type not match(3),wide,CRegistryEx::GetSz");
    EXPECT_EQ(ErrorText([&] { reg.GetSz(L""); }), L"Err:type not match(3),wide,CRegistryEx::GetSz");
}

TEST_F(RegistryExTest, ExceptionTexts) {
    EXPECT_EQ(ErrorText([] { CRegistryEx(HKEY_CURRENT_USER, L"Software\\缺少", L"", false); }),
              L"Err:2,Software\\缺少,CRegistryEx::Key");
    // With an empty sub-key the constructor opens nothing, so each call below meets a null key.
    // The texts differ between methods and are compared whole.
    CRegistryEx closed(HKEY_CURRENT_USER, L"", L"v", false);
    EXPECT_EQ(ErrorText([&] { closed.GetSz(L""); }), L"Err:hKey is null,v,CRegistryEx::GetSz");
    EXPECT_EQ(ErrorText([&] { closed.GetDword(0); }), L"Err:hKey is null,v,CRegistryEx::GetDword");
    EXPECT_EQ(ErrorText([&] { closed.GetBinary(nullptr); }), L"Err:hRegKey is null,v,CRegistryEx::GetBinary");
    EXPECT_EQ(ErrorText([&] { closed.DelSubHKey(L"x"); }), L"Err:hKey ==NULL,CRegistryEx::DelSubHKey");
    EXPECT_EQ(ErrorText([&] { closed.DelSubHKeyRecurse(L"x"); }), L"Err:hKey ==NULL,CRegistryEx::DelSubHKeyRecurse");
}

TEST_F(RegistryExTest, ReadOnlyFallbackWithoutElevation) {
    velmora::win32::SetElevationForTesting(true);
    {
        CRegistryEx admin(HKEY_LOCAL_MACHINE, L"", L"v", false);
        admin.CreateKey(L"SOFTWARE\\Velmora");
        // The block ends here so that the writable key is closed before elevation is taken away.
        admin.SetSz(REG_SZ, L"machine");
    }
    velmora::win32::SetElevationForTesting(false);
    // The read-write attempt is refused and the read-only one succeeds; without that fallback the
    // constructor would throw here.
    CRegistryEx user(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmora", L"v", false);
    EXPECT_EQ(user.GetSz(L""), L"machine");
    // Reading works on the fallback handle, but writing fails with code 5, access denied.
    EXPECT_EQ(ErrorText([&] { user.SetSz(REG_SZ, L"x"); }), L"Err:5,v,CRegistryEx::SetSz");
    velmora::win32::SetElevationForTesting(std::nullopt);
}

TEST_F(RegistryExTest, SubKeyDeletion) {
    CRegistryEx reg(HKEY_CURRENT_USER, L"", L"", false);
    reg.CreateKey(L"Software\\Velmora\\Tree\\Leaf");
    // This closes the handle on Leaf, and the next call opens an ancestor from which Tree can be
    // deleted.
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.Key(L"Software\\Velmora");
    EXPECT_EQ(reg.DelSubHKey(L"Missing"), DWORD{ERROR_FILE_NOT_FOUND});
    // Tree still contains Leaf, so the deletion meant for empty keys throws. The code is left open
    // and just the prefix is checked.
    EXPECT_EQ(ErrorText([&] { reg.DelSubHKey(L"Tree"); }).rfind(L"Err:", 0), 0u);
    EXPECT_EQ(reg.DelSubHKeyRecurse(L"Tree"), DWORD{ERROR_SUCCESS});
    EXPECT_EQ(ErrorText([] { CRegistryEx(HKEY_CURRENT_USER, L"Software\\Velmora\\Tree", L"", false); }),
              L"Err:2,Software\\Velmora\\Tree,CRegistryEx::Key");
    HKEY key = reg.Detach();
    EXPECT_EQ(reg.GetKey(), nullptr);
    // After Detach the test owns the handle; attaching it again lets the destructor of reg close
    // it.
    reg.Attach(key);
    EXPECT_EQ(reg.GetKey(), key);
}

TEST_F(RegistryExTest, ViewFlagFollowsTheKeyPath) {
    CRegistryEx reg(HKEY_LOCAL_MACHINE, L"", L"", true);
    // On a 32-bit system ViewAccess adds no flag, so the expectations below would not hold.
    if (!CSysInfo::Is64BitOs()) GTEST_SKIP() << "32-bit system";
    EXPECT_EQ(reg.ViewAccess(L"SOFTWARE\\Wow6432Node\\X", KEY_READ), KEY_READ | KEY_WOW64_32KEY);
    EXPECT_EQ(reg.ViewAccess(L"SOFTWARE\\X", KEY_READ), KEY_READ | KEY_WOW64_64KEY);
    reg.SetWow64(false);
    EXPECT_EQ(reg.ViewAccess(L"SOFTWARE\\X", KEY_READ), KEY_READ);
}

}  // namespace
