#include "platform/win32/remote_windows.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32/message_loop.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace velmora::win32 {
namespace {

using testing::ChildProcess;

int SocketsIn(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.is_socket() ? 1 : 0;
    return count;
}

TEST(RemoteWindowsTest, WindowOfAnotherProcessIsFoundAndGetsCopyData) {
    testing::TempEnvironment environment;
    ASSERT_TRUE(EnableCrossProcessWindows());
    ChildProcess viewer({"window", "VelmoraClass", "VelmoraCAD看图"});
    ASSERT_EQ(viewer.ReadLine(), "ready");

    EXPECT_EQ(FindWindowW(L"VelmoraClass", L"Another title"), nullptr);
    EXPECT_EQ(FindWindowW(L"OtherClass", nullptr), nullptr);
    HWND window = FindWindowW(L"velmoraclass", L"VelmoraCAD看图");  // class names ignore case
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindWindowW(nullptr, L"VelmoraCAD看图"), window);
    EXPECT_TRUE(IsWindow(window));
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(window, &pid), 0u);
    EXPECT_EQ(pid, static_cast<DWORD>(viewer.pid()));

    // The arguments of a second instance: NUL-separated UTF-16 with a closing empty string.
    const std::string bytes = WideToUtf16Le(std::wstring(L"/open\0a b.dwg\0看\U0001F600\0\0", 16));
    COPYDATASTRUCT data;
    data.dwData = 0x720;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = const_cast<char*>(bytes.data());
    EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0x1000 + LRESULT(bytes.size()));
    std::string hex;
    for (unsigned char c : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    EXPECT_EQ(viewer.ReadLine(),
              "copydata 1824 " + hex + " from " + std::to_string(GetCurrentProcessId()) + " on-ui-thread");

    EXPECT_EQ(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"pointer")), 0);  // refused
    EXPECT_FALSE(IsIconic(window));
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(SetForegroundWindow(window));
    EXPECT_TRUE(SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));

    EXPECT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0)) << GetLastError();
    EXPECT_EQ(viewer.ReadLine(), "closed");
    EXPECT_EQ(viewer.Wait(), 0);
    EXPECT_EQ(SocketsIn(environment.runtimeDir() / "velmora/windows"), 0);
    EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
}

TEST(RemoteWindowsTest, LeftoverOfADeadProcessIsRemovedNotTrusted) {
    testing::TempEnvironment environment;
    ASSERT_TRUE(EnableCrossProcessWindows());
    {
        ChildProcess crashed({"window", "VelmoraClass", "VelmoraCAD看图"});
        ASSERT_EQ(crashed.ReadLine(), "ready");
        crashed.Kill();
        crashed.Wait();
    }
    const auto folder = environment.runtimeDir() / "velmora/windows";
    EXPECT_EQ(SocketsIn(folder), 1);
    EXPECT_EQ(FindWindowW(L"VelmoraClass", nullptr), nullptr);
    EXPECT_EQ(SocketsIn(folder), 0);
}

}  // namespace
}  // namespace velmora::win32
