/*
 * Compares the Windows-style answers about module path, temporary folder, environment, names,
 * version, disk and elevation with what the host reports through /proc/self/exe, sysconf and
 * geteuid. Several calls are tried with a buffer that is large enough and with one that is not, to
 * cover both the text and the reported size. GetLastError is read straight after the failing call,
 * before another call can replace it. The elevation override outlasts the call that sets it, so
 * the test that uses it also clears it.
 */
#include "platform/win32/system_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win32/elevation.h"
#include "platform/win32/module.h"
#include "platform/win32/process.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace velmora::win32 {
namespace {

TEST(SystemInfoTest, ModuleFileNameIsTheProgramAndIsCutToTheBuffer) {
    wchar_t path[4096];
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(WideToUtf8(path), std::filesystem::read_symlink("/proc/self/exe").string());
    wchar_t small[5];
    // Five characters hold four of the path and the NUL, yet the call returns the full 5; the
    // error tells the cut from a fit.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(small), std::wstring(path, 4));
}

TEST(SystemInfoTest, TempPathAndEnvironmentVariables) {
    testing::TempEnvironment environment;
    wchar_t buffer[512];
    const DWORD length = GetTempPathW(512, buffer);
    EXPECT_EQ(WideToUtf8(std::wstring(buffer, length)), environment.tempDir().string() + "/");
    EXPECT_EQ(GetTempPathW(3, buffer), length + 1);

    // The value has 7 characters, so 8 with the NUL. In UTF-8 it takes 9 bytes, so an answer
    // counted in bytes would fail here.
    ASSERT_TRUE(SetEnvironmentVariableW(L"VELMORA_TEST_VALUE", L"值 value"));
    wchar_t value[4];
    EXPECT_EQ(GetEnvironmentVariableW(L"VELMORA_TEST_VALUE", value, 4), 8u);  // size needed, with NUL
    EXPECT_EQ(GetEnvironmentVariableW(L"VELMORA_TEST_VALUE", buffer, 512), 7u);
    EXPECT_STREQ(buffer, L"值 value");
    ASSERT_TRUE(SetEnvironmentVariableW(L"VELMORA_TEST_VALUE", nullptr));
    EXPECT_EQ(GetEnvironmentVariableW(L"VELMORA_TEST_VALUE", buffer, 512), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

TEST(SystemInfoTest, NamesVersionProcessorsAndDisk) {
    wchar_t name[256];
    DWORD size = 256;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    EXPECT_EQ(size, WideLength(name));
    DWORD tiny = 1;
    EXPECT_FALSE(GetComputerNameW(name, &tiny));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(tiny, size + 1);
    // The first call replaced size with the name's length, so the capacity must be set again
    // before the buffer is reused.
    size = 256;
    ASSERT_TRUE(GetUserNameW(name, &size));
    EXPECT_EQ(size, WideLength(name) + 1);

    OSVERSIONINFOEXW version;
    ASSERT_EQ(RtlGetVersion(&version), STATUS_SUCCESS);
    EXPECT_GT(version.dwMajorVersion, 0u);
    EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);
    SYSTEM_INFO info;
    GetNativeSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_EQ(info.dwPageSize, static_cast<DWORD>(::sysconf(_SC_PAGESIZE)));
#if defined(__x86_64__)
    EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
#endif

    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"/", &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    // A file system may keep blocks back for root, so the caller's share can be smaller than all
    // free space.
    EXPECT_LE(available.QuadPart, free.QuadPart);
    EXPECT_FALSE(GetDiskFreeSpaceExW(L"/no/such/folder", &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Goes from the process through its token to the elevation flag. The token is closed here, the
// process handle stays the caller's. EXPECT is used because ASSERT needs a function returning
// void.
bool Elevated(HANDLE process) {
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(process, TOKEN_QUERY, &token));
    TOKEN_ELEVATION elevation;
    DWORD size = 0;
    EXPECT_TRUE(GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size));
    EXPECT_EQ(size, 4u);
    CloseHandle(token);
    return elevation.TokenIsElevated != 0;
}

TEST(ElevationTest, EffectiveRootIsElevatedAndTestsMayPretend) {
    EXPECT_EQ(Elevated(GetCurrentProcess()), ::geteuid() == 0);
    SetElevationForTesting(true);
    EXPECT_TRUE(Elevated(GetCurrentProcess()));
    SetElevationForTesting(false);
    EXPECT_FALSE(Elevated(GetCurrentProcess()));
    // Drops the override, so the child below is judged by its real user.
    SetElevationForTesting(std::nullopt);

    testing::ChildProcess other({"sleep"});
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(other.pid()));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(Elevated(process), ::geteuid() == 0);
    CloseHandle(process);
    // Linux process ids stay far below this number, so no process can have it.
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 0x7FFFFFF0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ModuleTest, MissingLibraryAndSymbol) {
    EXPECT_EQ(LoadLibraryW(L"no-such-partner.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    HMODULE self = GetModuleHandleW(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(GetProcAddress(self, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

}  // namespace
}  // namespace velmora::win32
