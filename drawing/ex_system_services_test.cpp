#include "drawing/ex_system_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

class SystemServicesTest : public ::testing::Test {
protected:
    OdString path(const fs::path& p) const { return OdString(std::string_view(p.string())); }
    fs::path makeFile(const char* name, size_t size) const {
        fs::path p = env_.tempDir() / name;
        std::ofstream(p, std::ios::binary) << std::string(size, 'x');
        return p;
    }

    velmora::testing::TempEnvironment env_;
    OdStaticRxObject<ExSystemServices> services_;
};

TEST_F(SystemServicesTest, AccessFileAnswersForFilesOnly) {
    const fs::path plain = makeFile("plain.dwg", 3);
    const fs::path readOnly = makeFile("readonly.dwg", 3);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        fs::path file;
        uint32_t mode;
        bool expected;
    } cases[] = {
        {plain, 0, true},
        {plain, Oda::kFileRead | Oda::kFileWrite, true},
        {readOnly, Oda::kFileRead, true},
        {readOnly, Oda::kFileWrite, false},
        {env_.tempDir(), 0, false},
        {env_.tempDir(), Oda::kFileRead, false},
        {env_.tempDir() / "missing.dwg", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(services_.accessFile(path(c.file), static_cast<int>(c.mode)), c.expected) << c.file << " " << c.mode;
}

TEST_F(SystemServicesTest, FileTimesAndSizes) {
    const fs::path file = makeFile("sized.dwg", 1234);
    makeFile("sized2.dwg", 5);
    EXPECT_EQ(services_.getFileSize(path(file)), 1234);
    EXPECT_EQ(services_.getFileSize(path(env_.tempDir() / "missing.dwg")), -1);
    EXPECT_EQ(services_.getFileSize(path(env_.tempDir() / "sized.d?g")), 1234);
    EXPECT_GT(services_.getFileMTime(path(file)), 0);
    EXPECT_GT(services_.getFileCTime(path(file)), 0);
    EXPECT_EQ(services_.getFileMTime(path(env_.tempDir() / "missing.dwg")), -1);
    EXPECT_EQ(services_.getFileCTime(path(env_.tempDir() / "missing.dwg")), -1);
}

TEST_F(SystemServicesTest, MessageTableTexts) {
    struct Case {
        unsigned code;
        const wchar_t* text;
    } cases[] = {
        {0, L"No error"},
        {2, L"Invalid Drawing"},
        {9, L"Out of memory"},
        {46, L"Unexpected end of file"},
        {51, L"No filename"},
        {255, L"Not initialized yet"},
        {314, L"Extended error"},
        {339, L"File sharing violation"},
        {469, L"Can not set environment variable"},
        {937, L"Unknown message (code: 937)"},
        {5000, L"Unknown message (code: 5000)"},
    };
    for (const Case& c : cases) EXPECT_EQ(services_.formatMessage(c.code).str(), c.text) << c.code;
    // The kernel's own codes keep their texts.
    EXPECT_EQ(services_.formatMessage(eFileNotFound).str(), L"File not found");
    EXPECT_EQ(services_.systemCodePage(), 936);
}

TEST_F(SystemServicesTest, EnvironmentVariables) {
    const std::wstring longValue(5000, L'v');
    ASSERT_EQ(services_.setEnvVar(L"VELMORA_TEST_LONG", longValue), eOk);
    OdString value;
    ASSERT_EQ(services_.getEnvVar(L"VELMORA_TEST_LONG", value), eOk);
    EXPECT_EQ(value.str(), longValue);

    ASSERT_EQ(services_.setEnvVar(L"VELMORA_TEST_LONG", OdString()), eOk);
    EXPECT_EQ(std::getenv("VELMORA_TEST_LONG"), nullptr);
    EXPECT_EQ(services_.getEnvVar(L"VELMORA_TEST_LONG", value), eKeyNotFound);
    EXPECT_EQ(services_.setEnvVar(OdString(), L"x"), eCantSetEnvVar);
}

}  // namespace
