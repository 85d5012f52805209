/*
 * Checks the message window by sending it real messages and comparing what arrives.
 * RecordingHandler turns its callbacks into lines of text, so order and arguments are compared as
 * one list, while QueueWindow plays a derived class that answers one message itself. The tests
 * cover the window's life, the forwarding and main-thread tasks, the last by making the window the
 * shared dispatcher's target for a while.
 */
#include "foundation/wnd2msg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/main_thread_dispatcher.h"
#include "foundation/main_thread_task.h"
#include "platform/win32/win32.h"

namespace {

// Writes each call it gets as one line.
class RecordingHandler : public IWnd2MsgListener {
public:
    BOOL OnInit() override { return Note("init"); }
    BOOL OnCommand(UINT notifyCode, UINT controlId, HWND control) override {
        return Note("command " + std::to_string(notifyCode) + " " + std::to_string(controlId) + " " +
                    std::to_string(reinterpret_cast<LPARAM>(control)));
    }
    BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        return Note("message " + std::to_string(message) + " " + std::to_string(wparam) + " " + std::to_string(lparam));
    }
    BOOL OnCopyData(WPARAM wparam, LPARAM lparam) override {
        return Note("copydata " + std::to_string(wparam) + " " + std::to_string(lparam));
    }
    BOOL OnTimer(UINT_PTR timerId) override { return Note("timer " + std::to_string(timerId)); }

    std::vector<std::string> calls;

private:
    BOOL Note(std::string call) {
        calls.push_back(std::move(call));
        return TRUE;
    }
};

// Handles WM_USER + 1 itself, so the listeners never see it.
class QueueWindow : public SWnd2Msg {
protected:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) override {
        if (message != WM_USER + 1) return FALSE;
        result = 77;
        return TRUE;
    }
};

TEST(Wnd2Msg, IsAMessageOnlyWindowUntilDestroyed) {
    QueueWindow window;
    const HWND hwnd = window.CreateMessageWindow(L"Wnd2Msg");
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(window.GetHwnd(), hwnd);
    // A search under HWND_MESSAGE looks only among message-only windows, so a hit proves the
    // parent as well as the title.
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, nullptr, L"Wnd2Msg"), hwnd);
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE) & WS_POPUP, static_cast<LONG>(WS_POPUP));
    window.DestroyMessageWindow();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(window.GetHwnd(), nullptr);
}

TEST(Wnd2Msg, ForwardsTimersCommandsCopyDataAndUserMessagesToEachListener) {
    QueueWindow window;
    const HWND hwnd = window.CreateMessageWindow(L"Wnd2Msg");
    RecordingHandler first, second;
    window.AddListener(&first);
    window.AddListener(&second);
    // The handlers return TRUE, yet the result is 0: it comes from DefWindowProcW, not from the
    // listeners.
    EXPECT_EQ(SendMessageW(hwnd, WM_TIMER, 5, 0), 0);
    SendMessageW(hwnd, WM_COMMAND, (3u << 16) | 1001u, 42);
    SendMessageW(hwnd, WM_COPYDATA, 9, 0);
    SendMessageW(hwnd, WM_USER + 7, 1, 2);
    SendMessageW(hwnd, WM_SIZE, 0, 0);                     // below WM_USER: not forwarded
    EXPECT_EQ(SendMessageW(hwnd, WM_USER + 1, 0, 0), 77);  // the derived class's own
    window.RemoveListener(&second);
    SendMessageW(hwnd, WM_TIMER, 6, 0);
    // WM_USER is 1024, so WM_USER + 7 is recorded as 1031; (3 << 16) | 1001 splits into
    // notification code 3 and control id 1001.
    const std::vector<std::string> both = {"init", "timer 5", "command 3 1001 42", "copydata 9 0", "message 1031 1 2"};
    std::vector<std::string> expected = both;
    expected.push_back("timer 6");
    EXPECT_EQ(first.calls, expected);
    EXPECT_EQ(second.calls, both);
}

TEST(Wnd2Msg, RunsMainThreadWorkOnlyAsTheTarget) {
    QueueWindow window;
    const HWND hwnd = window.CreateMessageWindow(L"Wnd2Msg");
    RecordingHandler listener;
    window.AddListener(&listener);
    MainThreadDispatcher& dispatcher = MainThreadDispatcher::Instance();
    // The dispatcher outlives this test, so the earlier target is kept and put back below;
    // otherwise it would go on holding the handle of a destroyed window.
    const HWND previous = dispatcher.GetTargetWindow();
    dispatcher.SetTargetWindow(hwnd);
    CMgrMainThreadTask owner;
    int ran = 0;
    owner.PostTask([&](UINT, WPARAM, LPARAM) { return ++ran; }, 0, 0, 0, true);
    // No message loop runs in between, so the task must have finished before PostTask returned.
    EXPECT_EQ(ran, 1);
    dispatcher.SetTargetWindow(previous);

    // As another window than the target, the message runs nothing and reaches no listener.
    MainThreadTaskRecord stray;
    SendMessageW(hwnd, WM_MAIN_THREAD_TASK, owner.GetId(), reinterpret_cast<LPARAM>(&stray));
    // Only the line from AddListener is there: neither the task that ran nor the stray message was
    // forwarded.
    EXPECT_EQ(listener.calls, std::vector<std::string>{"init"});
}

}  // namespace
