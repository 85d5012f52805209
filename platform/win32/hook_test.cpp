/*
 * Tests the hook chain with real windows and messages. The hook procedures are plain functions
 * without a context argument, so they record what they see through global pointers that each test
 * aims at its own local vectors. A test must therefore remove its hooks before those vectors go
 * out of scope. Messages from another thread are handled only while the test thread takes
 * messages, which is why some tests run a message loop before joining.
 */
#include "platform/win32/hook.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace velmora::win32 {
namespace {

using testing::CreateTestWindow;
using testing::Procedure;
using testing::PumpPending;

// One message as FirstHook saw it; this_thread comes from the hook's own wparam, which is nonzero
// when the sender is the hooked thread.
struct Seen {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool this_thread;
};
std::vector<Seen>* g_first = nullptr;
std::vector<UINT>* g_second = nullptr;
HHOOK g_first_hook = nullptr;
HHOOK g_second_hook = nullptr;
// Makes SecondHook remove both hooks during its next call.
bool g_unhook_inside = false;

LRESULT FirstHook(int code, WPARAM wparam, LPARAM lparam) {
    auto* info = reinterpret_cast<CWPSTRUCT*>(lparam);
    // Messages below WM_USER, such as those sent while a window is created or destroyed, are left
    // out so that the expected lists stay exact.
    if (info->message >= WM_USER) g_first->push_back({info->message, info->wParam, info->lParam, wparam != 0});
    return CallNextHookEx(g_first_hook, code, wparam, lparam);
}

LRESULT SecondHook(int code, WPARAM wparam, LPARAM lparam) {
    auto* info = reinterpret_cast<CWPSTRUCT*>(lparam);
    if (info->message >= WM_USER) g_second->push_back(info->message);
    if (g_unhook_inside) {
        UnhookWindowsHookEx(g_second_hook);  // while being called: the chain goes on safely
        UnhookWindowsHookEx(g_first_hook);
    }
    return CallNextHookEx(g_second_hook, code, wparam, lparam);
}

TEST(Hooks, CallWndProcSeesSentMessagesBeforeTheProcedureButNotPostedOnes) {
    std::vector<Seen> first;
    std::vector<UINT> second;
    g_first = &first;
    g_second = &second;
    std::vector<std::string> order;
    Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        // The hook has filled first by the time the procedure runs, so an empty vector here would
        // show the wrong order.
        if (message >= WM_USER) order.push_back(first.empty() ? "procedure before hook" : "procedure after hook");
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = CreateTestWindow(&procedure);
    g_first_hook = SetWindowsHookExW(WH_CALLWNDPROC, FirstHook, nullptr, GetCurrentThreadId());
    g_second_hook = SetWindowsHookExW(WH_CALLWNDPROC, SecondHook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_first_hook && g_second_hook);

    SendMessageW(hwnd, WM_USER + 1, 2, 3);
    // The posted message is dispatched by PumpPending but must not appear in first or second.
    PostMessageW(hwnd, WM_USER + 2, 0, 0);
    PumpPending();
    // SendMessageW waits for this thread to handle the message, so joining before the loop below
    // would block both threads.
    std::thread sender([hwnd] {
        SendMessageW(hwnd, WM_USER + 3, 0, 0);
        PostMessageW(hwnd, WM_NULL, 0, 0);  // GetMessageW returns only for posted messages
    });
    MSG msg;
    while (first.size() < 2 && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    sender.join();

    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].message, WM_USER + 1);
    EXPECT_EQ(first[0].wparam, 2u);
    EXPECT_EQ(first[0].lparam, 3);
    EXPECT_TRUE(first[0].this_thread);
    EXPECT_EQ(first[1].message, WM_USER + 3);
    EXPECT_FALSE(first[1].this_thread);
    EXPECT_EQ(second, (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));  // newest hook runs first, then passes on
    EXPECT_EQ(order[0], "procedure after hook");

    // Unhooking both from inside the newest one is safe: the chain skips the removed older hook at
    // once, and later messages reach neither.
    g_unhook_inside = true;
    SendMessageW(hwnd, WM_USER + 4, 0, 0);
    g_unhook_inside = false;
    SendMessageW(hwnd, WM_USER + 5, 0, 0);
    EXPECT_EQ(second.back(), WM_USER + 4);
    // FirstHook was marked removed before SecondHook passed WM_USER + 4 on, so its last entry is
    // still WM_USER + 3.
    EXPECT_EQ(first.back().message, WM_USER + 3);
    // WM_USER + 1, + 3 and + 4; the last send, + 5, came after the removal.
    EXPECT_EQ(second.size(), 3u);
    // A hook that is already removed cannot be removed again.
    EXPECT_FALSE(UnhookWindowsHookEx(g_first_hook));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
    DestroyWindow(hwnd);
}

TEST(Hooks, ThreadHookDoesNotSeeOtherThreadsWindows) {
    std::vector<Seen> first;
    g_first = &first;
    g_first_hook = SetWindowsHookExW(WH_CALLWNDPROC, FirstHook, nullptr, GetCurrentThreadId());
    // The window belongs to the new thread and is sent its message there, so the hook, bound to
    // the test's thread, does not apply.
    std::thread([] {
        Procedure plain;
        HWND other = CreateTestWindow(&plain);
        SendMessageW(other, WM_USER + 9, 0, 0);
        DestroyWindow(other);
    }).join();
    EXPECT_TRUE(first.empty());
    UnhookWindowsHookEx(g_first_hook);
}

std::vector<KBDLLHOOKSTRUCT>* g_keys = nullptr;
std::vector<WPARAM>* g_key_messages = nullptr;
HHOOK g_keyboard_hook = nullptr;
bool g_swallow = false;

LRESULT KeyboardHook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION) {
        g_keys->push_back(*reinterpret_cast<KBDLLHOOKSTRUCT*>(lparam));
        g_key_messages->push_back(wparam);
        // A nonzero result without calling the next hook swallows the key.
        if (g_swallow) return 1;
    }
    return CallNextHookEx(g_keyboard_hook, code, wparam, lparam);
}

TEST(Hooks, LowLevelKeyboardHookSeesPressesAndReleasesOnTheInstallingThread) {
    std::vector<KBDLLHOOKSTRUCT> keys;
    std::vector<WPARAM> messages;
    g_keys = &keys;
    g_key_messages = &messages;
    // A low-level hook cannot be bound to one thread; it has to be installed with thread id 0.
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, nullptr, GetCurrentThreadId()), nullptr);
    g_keyboard_hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, nullptr, 0);
    ASSERT_NE(g_keyboard_hook, nullptr);

    std::vector<UINT> received;
    Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_KEYDOWN || message == WM_KEYUP) received.push_back(message);
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Key messages go to the focus window, so the test window needs the focus before any key is
    // injected.
    SetFocus(hwnd);
    // The hook runs during InjectKey itself; the window gets the key messages only when
    // PumpPending takes them from the queue.
    EXPECT_TRUE(InjectKey(VK_ESCAPE, true, 1));
    EXPECT_TRUE(InjectKey(VK_ESCAPE, false, 1));
    PumpPending();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].vkCode, static_cast<DWORD>(VK_ESCAPE));
    EXPECT_EQ(keys[0].scanCode, 1u);
    EXPECT_EQ(keys[0].flags & LLKHF_UP, 0u);
    EXPECT_EQ(keys[1].flags & LLKHF_UP, LLKHF_UP);
    EXPECT_EQ(messages, (std::vector<WPARAM>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(received, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));  // the key still reaches the window

    // Key input from another thread still runs the hook here, on the installing thread.
    std::atomic<bool> injected{false};
    // The injecting thread waits for the hook's result, which is produced on the test's thread, so
    // that thread must keep taking messages until the third key is recorded. The WM_NULL lets
    // GetMessageW return afterwards.
    std::thread other([&] {
        injected = InjectKey('A', true);
        PostMessageW(hwnd, WM_NULL, 0, 0);
    });
    MSG msg;
    while (keys.size() < 3 && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    other.join();
    EXPECT_TRUE(injected);

    g_swallow = true;
    // False reports that the hook swallowed the key; no message was posted.
    EXPECT_FALSE(InjectKey('A', false));
    g_swallow = false;
    PumpPending();
    // Escape down, Escape up and the press of A.
    EXPECT_EQ(received.size(), 3u);  // the release was swallowed
    UnhookWindowsHookEx(g_keyboard_hook);
    DestroyWindow(hwnd);
}

TEST(Hooks, BadInstallationsFail) {
    EXPECT_EQ(SetWindowsHookExW(WH_CALLWNDPROC, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FILTER_PROC);
    // Only WH_CALLWNDPROC and WH_KEYBOARD_LL are supported.
    EXPECT_EQ(SetWindowsHookExW(WH_MOUSE, FirstHook, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_FILTER);
    // A well-formed handle whose number was not installed.
    EXPECT_FALSE(UnhookWindowsHookEx(reinterpret_cast<HHOOK>(0x12345670)));
}

}  // namespace
}  // namespace velmora::win32
