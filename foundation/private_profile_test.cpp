#include "foundation/private_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/text_conversion.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

// Bytes this process has read from files so far, as the kernel counts them.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") return value;
    }
    return -1;
}

std::wstring Value(const std::wstring& file, const wchar_t* key) {
    wchar_t buffer[64];
    GetPrivateProfileStringW(L"APP", key, L"default", buffer, 64, file.c_str());
    return buffer;
}

TEST(PrivateProfileReads, ManyKeysReadTheFileOnceUntilItChanges) {
    velmora::testing::TempEnvironment env;
    const fs::path path = env.tempDir() / "option_common.ini";
    // A settings file of a megabyte (a long comment), and a hundred keys read from it.
    {
        std::ofstream out(path, std::ios::binary);
        out << "[APP]\r\nkey=one\r\n;" << std::string(1 << 20, 'x') << "\r\n";
    }
    const std::wstring file = Utf82W(path.string());
    const long long before = BytesRead();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Value(file, L"key"), L"one");
    EXPECT_LT(BytesRead() - before, 3LL << 20) << "each key read the whole file again";

    // Changed by another writer, in place or by a file put in its place: the next read sees it.
    const struct {
        const char* how;
        std::string bytes;
        bool replace;
    } changes[] = {
        {"written in place", "[APP]\r\nkey=two\r\n", false},
        {"replaced", "[APP]\r\nkey=six\r\n", true},
    };
    for (const auto& change : changes) {
        if (change.replace) {
            std::ofstream(env.tempDir() / "new.ini", std::ios::binary) << change.bytes;
            fs::rename(env.tempDir() / "new.ini", path);
        } else {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << change.bytes;
        }
        EXPECT_EQ(Value(file, L"key"), Utf82W(change.bytes.substr(11, 3))) << change.how;
    }
    ASSERT_TRUE(WritePrivateProfileStringW(L"APP", L"key", L"ten", file.c_str()));
    EXPECT_EQ(Value(file, L"key"), L"ten");
}

TEST(PrivateProfileReads, AnOversizedFileIsSetAsideAndReadsAsDefaults) {
    velmora::testing::TempEnvironment env;
    const fs::path path = env.tempDir() / "option_common.ini";
    const fs::path aside = env.tempDir() / "option_common.ini.bad";
    {
        std::ofstream out(path, std::ios::binary);
        out << "[APP]\r\nkey=one\r\n";
    }
    fs::resize_file(path, (std::uintmax_t(4) << 20) + 1);
    const std::wstring file = Utf82W(path.string());
    const long long before = BytesRead();
    EXPECT_EQ(Value(file, L"key"), L"default");
    EXPECT_LT(BytesRead() - before, 1 << 20) << "the oversized file was read";
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(fs::file_size(aside), (std::uintmax_t(4) << 20) + 1);

    // A write starts a new file; an oversized file in the way of a write goes aside first.
    fs::copy_file(aside, path);
    fs::remove(aside);
    ASSERT_TRUE(WritePrivateProfileStringW(L"APP", L"other", L"1", file.c_str()));
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_LT(fs::file_size(path), 1024u);
    EXPECT_EQ(Value(file, L"other"), L"1");
    EXPECT_EQ(Value(file, L"key"), L"default");
}

}  // namespace
