#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "platform/win32/elevation.h"
#include "platform/win32/registry_hive.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace velmora::win32 {
namespace {

class RegistryTest : public ::testing::Test {
protected:
    HKEY Create(HKEY root, const wchar_t* path, REGSAM access = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    std::filesystem::path HiveFile(const char* hive) const {
        return environment_.configHome() / "velmora/registry" / (std::string(hive) + ".reg");
    }
    testing::TempEnvironment environment_;
};

TEST_F(RegistryTest, ValuesOfEveryTypeComeBackAsWritten) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Velmora\\Types");
    const std::string text = WideToUtf16Le(std::wstring(L"VelmoraCAD看图\U0001F600") + L'\0');
    const std::string multi = WideToUtf16Le(std::wstring(L"one\0two\0\0", 9));
    const DWORD dword = 0x01020304;
    const ULONGLONG qword = 0x1122334455667788ull;
    const std::string binary("\x00\xff\x10", 3);
    struct Case {
        const wchar_t* name;
        DWORD type;
        std::string data;
    };
    const Case cases[] = {
        {L"", REG_SZ, text},  // the key's default value
        {L"Expand", REG_EXPAND_SZ, WideToUtf16Le(std::wstring(L"%HOME%\\x") + L'\0')},
        {L"Multi", REG_MULTI_SZ, multi},
        {L"Dword", REG_DWORD, std::string(reinterpret_cast<const char*>(&dword), 4)},
        {L"Qword", REG_QWORD, std::string(reinterpret_cast<const char*>(&qword), 8)},
        {L"Binary", REG_BINARY, binary},
        {L"Empty text", REG_SZ, ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                                 static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
    }
    RegCloseKey(key);

    HKEY reopened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\VELMORA\\types", 0, KEY_READ | KEY_WOW64_64KEY, &reopened),
              ERROR_SUCCESS);
    for (const auto& c : cases) {
        DWORD type = 0;
        DWORD size = 0;
        ASSERT_EQ(RegQueryValueExW(reopened, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(size, c.data.size());
        std::string data(size, '\0');
        ASSERT_EQ(RegQueryValueExW(reopened, c.name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(data, c.data) << WideToUtf8(c.name);
    }
    DWORD small = 2;
    BYTE buffer[2];
    EXPECT_EQ(RegQueryValueExW(reopened, L"Qword", nullptr, nullptr, buffer, &small), ERROR_MORE_DATA);
    EXPECT_EQ(small, 8u);
    EXPECT_EQ(RegQueryValueExW(reopened, L"Missing", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueExW(reopened, L"ReadOnly", 0, REG_SZ, nullptr, 0), ERROR_ACCESS_DENIED);
    RegCloseKey(reopened);
}

TEST_F(RegistryTest, EnumerationAndDeletion) {
    HKEY root = Create(HKEY_CLASSES_ROOT, L"VelmoraFRSNEWFILE");
    RegCloseKey(Create(root, L"b"));
    RegCloseKey(Create(root, L"A\\deep"));
    const DWORD one = 1;
    RegSetValueExW(root, L"first", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegSetValueExW(root, L"second", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);

    std::vector<std::wstring> keys;
    wchar_t name[64];
    for (DWORD index = 0;; ++index) {
        DWORD size = 64;
        const LSTATUS status = RegEnumKeyExW(root, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        keys.emplace_back(name, size);
    }
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"A", L"b"}));
    DWORD size = 64;
    DWORD type = 0;
    ASSERT_EQ(RegEnumValueW(root, 1, name, &size, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name, size), L"second");
    size = 3;
    EXPECT_EQ(RegEnumValueW(root, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    EXPECT_EQ(RegDeleteKeyW(root, L"A"), ERROR_ACCESS_DENIED);  // it has a sub-key
    EXPECT_EQ(SHDeleteEmptyKeyW(root, L"A"), static_cast<DWORD>(ERROR_KEY_HAS_CHILDREN));
    EXPECT_EQ(SHDeleteKeyW(root, L"A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(root, L"b"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(root, L"b"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(root, L"FIRST"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(root, L"first"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SHDeleteKeyW(HKEY_CLASSES_ROOT, L"VelmoraFRSNEWFILE"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(root, L"second", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    RegCloseKey(root);
}

TEST_F(RegistryTest, LocalMachineIsWrittenOnlyWhenElevated) {
    SetElevationForTesting(false);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmora", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_ACCESS_DENIED);
    SetElevationForTesting(true);
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmora"));
    SetElevationForTesting(false);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmora", 0, KEY_READ | KEY_WRITE, &key),
              ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmora", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"x", 0, REG_SZ, nullptr, 0), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    SetElevationForTesting(std::nullopt);
}

TEST_F(RegistryTest, MachineGuidComesFromTheMachineId) {
    std::ifstream file("/etc/machine-id");
    std::string id;
    if (!(file >> id) || id.size() != 32) GTEST_SKIP() << "no /etc/machine-id";
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0, KEY_READ | KEY_WOW64_64KEY, &key),
        ERROR_SUCCESS);
    wchar_t guid[130] = {};
    DWORD size = sizeof guid;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExW(key, L"MachineGuid", nullptr, &type, reinterpret_cast<BYTE*>(guid), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_SZ);
    const std::wstring text = Utf16LeToWide(guid, size);
    const std::string expected =
        id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) + "-" + id.substr(20);
    EXPECT_EQ(text, Utf8ToWide(expected) + L'\0');
}

TEST_F(RegistryTest, CorruptFileIsReportedAndKeptAside) {
    std::filesystem::create_directories(HiveFile("HKEY_CURRENT_USER").parent_path());
    std::ofstream(HiveFile("HKEY_CURRENT_USER")) << "VelmoraRegistry 1\nK :Software\nV :broken\n";
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_BADDB);
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HiveFile("HKEY_CURRENT_USER").parent_path())) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            ++kept;
            std::ifstream in(entry.path());
            std::string first;
            std::getline(in, first);
            EXPECT_EQ(first, "VelmoraRegistry 1");
        }
    }
    EXPECT_EQ(kept, 1);
    RegCloseKey(Create(HKEY_CURRENT_USER, L"Software"));  // a fresh hive from here on
}

TEST_F(RegistryTest, FileFormRoundTripsAwkwardNames) {
    RegistryTree tree;
    tree.Create(L"");
    tree.Create(L"Key with spaces\\100%\\:colon");
    tree.Find(L"key with spaces")->values.push_back({L"", REG_SZ, std::string("\0\n ", 3)});
    tree.Find(L"KEY WITH SPACES\\100%\\:colon")->values.push_back({L"name = \"x\"\n看", 11, "abc"});
    const std::string text = WriteHive(tree);
    RegistryTree back;
    ASSERT_TRUE(ParseHive(text, back));
    EXPECT_EQ(WriteHive(back), text);
    EXPECT_EQ(back.Find(L"key with spaces\\100%\\:COLON")->values.at(0).name, L"name = \"x\"\n看");
    for (const std::string bad :
         {"", "VelmoraRegistry 2\n", "VelmoraRegistry 1\nV :x 1 :\n", "VelmoraRegistry 1\nK x\n",
          "VelmoraRegistry 1\nK :a\nV :x 1 :abc\n", "VelmoraRegistry 1\nK :a%4\n"}) {
        RegistryTree ignored;
        EXPECT_FALSE(ParseHive(bad, ignored)) << bad;
    }
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kCount = 40;
    {
        testing::ChildProcess first({"registry", "first", std::to_string(kCount)});
        testing::ChildProcess second({"registry", "second", std::to_string(kCount)});
        EXPECT_EQ(first.ReadLine(std::chrono::seconds(60)), "done");
        EXPECT_EQ(second.ReadLine(std::chrono::seconds(60)), "done");
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Velmora\\Shared", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::set<std::wstring> names;
    wchar_t name[64];
    for (DWORD index = 0;; ++index) {
        DWORD size = 64;
        if (RegEnumValueW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.insert(name);
    }
    RegCloseKey(key);
    EXPECT_EQ(names.size(), 2u * kCount);
    EXPECT_TRUE(names.count(L"first0") && names.count(L"second39"));
}

}  // namespace
}  // namespace velmora::win32
