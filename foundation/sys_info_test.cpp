#include "foundation/sys_info.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace {

TEST(SysInfo, ProductNameFromOsReleaseTable) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         L"Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='深度 Deepin 23'\n", L"深度 Deepin 23"},
        {"NAME=Alpine\n", L"Alpine"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", L"Say \"hi\""},
        {"", L"unknown"},
        {"ID=x\n", L"unknown"},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(CSysInfo::ProductNameFromOsRelease(text), name) << text;
    EXPECT_FALSE(GetOsProductName().empty());
}

TEST(SysInfo, VersionRecordAndBitsComeFromTheRunningSystem) {
    RTL_OSVERSIONINFOEXW record;
    record.dwMajorVersion = 99;
    ASSERT_TRUE(CSysInfo::GetVersionRecordCopy(record));
    utsname names{};
    uname(&names);
    EXPECT_EQ(static_cast<int>(record.dwMajorVersion), std::atoi(names.release));
    EXPECT_TRUE(CSysInfo::GetVersionRecord());
    EXPECT_EQ(CSysInfo::GetCurrentBuild(), static_cast<int>(record.dwBuildNumber));
    EXPECT_EQ(CSysInfo::GetProcessBits(), 64);
#if defined(__x86_64__) || defined(__aarch64__)
    EXPECT_EQ(CSysInfo::GetOsBits(), 64);
    EXPECT_TRUE(CSysInfo::Is64BitOs());
#endif
}

}  // namespace
