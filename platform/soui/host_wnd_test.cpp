/*
 * Drives real host windows from outside, through posted mouse messages, injected keys and a
 * virtual clock, and checks what reaches the elements. Probe elements write each callback to a log
 * that the fixture owns and shares through a global pointer, so a test compares one ordered list
 * for the whole tree. The recording host stands at the end of the event path and keeps the ids of
 * events no element took. Messages are only queued by a post, so each step pumps the queue before
 * anything is expected. The last two tests leave the host out and run message loops over bare test
 * windows.
 */
#include "platform/soui/host_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soui/message_loop.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/input.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace SOUI {
namespace {

using testing::KitApp;
using testing::ResourceFiles;
using velmora::win32::InjectKey;
using velmora::win32::ScopedVirtualClock;
using velmora::win32::testing::PumpPending;

// Null outside the fixture's tests. Elements may still be called while the host is torn down, so
// writers check it first.
std::vector<std::wstring>* g_log = nullptr;

// An element that writes what reaches it to the test's log.
class Probe : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"probe";
    const wchar_t* GetObjectClass() const override { return kClassName; }

protected:
    // Entries read "name:what", so timer 3 of element a gives "a:timer3".
    void Note(const std::wstring& what) {
        if (g_log) g_log->push_back(GetName() + L":" + what);
    }
    void OnTimer(UINT id) override { Note(L"timer" + std::to_wstring(id)); }
    void OnSetFocus() override { Note(L"focus"); }
    void OnKillFocus() override { Note(L"blur"); }
    // The base handler still runs, so the probe adds a log entry without replacing the element's
    // own hover handling.
    void OnMouseHover() override {
        SWindow::OnMouseHover();
        Note(L"hover");
    }
    void OnMouseLeave() override {
        SWindow::OnMouseLeave();
        Note(L"leave");
    }
    // The entry is written before the base handler runs, so in the log the click precedes whatever
    // the command it raises brings about.
    void OnClick() override {
        Note(L"click");
        SWindow::OnClick();
    }
};

// Elements a, b and c sit side by side, each 100 wide, so x 20, 150 and 250 fall in a different
// one. The invisible and the disabled element come between b and c in the tree, which puts them in
// the way of a Tab from b to c.
constexpr char kPanel[] = R"(<SOUI size="300,100"><root>
    <probe name="a" id="5" pos="0,0,100,50" focusable="1"/>
    <probe name="b" id="6" pos="100,0,200,50" focusable="1"/>
    <probe name="hidden" pos="0,50,10,60" focusable="1" visible="0"/>
    <probe name="off" pos="10,50,20,60" focusable="1" enable="0"/>
    <probe name="c" id="7" pos="200,0,300,50" focusable="1"/>
    <probe name="plain" pos="0,60,300,100"/>
  </root></SOUI>)";

// An element that notes the keys going down and up on it.
class KeyProbe : public Probe {
public:
    static constexpr const wchar_t* kClassName = L"keyprobe";
    const wchar_t* GetObjectClass() const override { return kClassName; }

protected:
    void OnKeyDown(UINT key, UINT, UINT) override { Note(L"down" + std::to_wstring(key)); }
    void OnKeyUp(UINT key, UINT, UINT) override { Note(L"up" + std::to_wstring(key)); }
};

class RecordingHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    // Returning true takes the event. Only events that no element took get here, so the list shows
    // what bubbled all the way up.
    bool OnFireEvent(EventArgs& args) override {
        fired.push_back(args.GetID());
        return true;
    }
    std::vector<int> fired;
};

// Member order matters: the clock and the application exist before the host is built, and the
// host, declared last, is destroyed first, while the application and the log are still there. The
// element classes are registered before Create because the layout names them. Clearing the log at
// the end of the constructor drops what showing and focusing the window wrote, so a test starts
// from an empty list.
class HostWindows : public ::testing::Test {
protected:
    HostWindows() : kit(Files()) {
        kit.app.RegisterWindowClass<Probe>();
        kit.app.RegisterWindowClass<KeyProbe>();
        g_log = &log;
        EXPECT_TRUE(host.Create(nullptr)) << ToUtf8(kit.app.LastError());
        host.ShowWindow(SW_SHOW);
        SetFocus(host.GetHwnd());
        PumpPending();
        log.clear();
    }
    ~HostWindows() override { g_log = nullptr; }
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "panel", kPanel);
        // Each element differs in one tab setting: x and z carry an explicit order against their
        // place in the tree, y has none, w opts out, and v opts in without being focusable. The
        // element "keys" is no tab stop either, but can still be focused directly.
        files.Add("LAYOUT", "ordered", R"(<SOUI size="300,100"><root>
            <probe name="x" pos="0,0,10,10" focusable="1" tabOrder="2"/>
            <probe name="y" pos="10,0,20,10" focusable="1"/>
            <probe name="w" pos="20,0,30,10" focusable="1" tabStop="0"/>
            <probe name="z" pos="30,0,40,10" focusable="1" tabOrder="1"/>
            <probe name="v" pos="40,0,50,10" tabStop="1"/>
            <keyprobe name="keys" pos="50,0,60,10" focusable="1" tabStop="0"/>
          </root></SOUI>)");
        return files;
    }
    // Takes client coordinates, packed with x in the low word and y in the high word. The message
    // has been handled by the time this returns.
    void Post(UINT message, WPARAM wparam, int x, int y) {
        PostMessageW(host.GetHwnd(), message, wparam, MAKELPARAM(x, y));
        PumpPending();
    }
    // Press and release are separate calls, so a test can hold a modifier down over other keys.
    void Key(int key, bool down) {
        InjectKey(key, down);
        PumpPending();
    }
    // Looks only in the fixture's own host and dereferences the result, so the name must exist in
    // the "panel" layout. Tests with a second host search that one themselves.
    SWindow& El(const wchar_t* name) { return *host.FindChildByName(name); }

    ScopedVirtualClock clock;
    KitApp kit;
    std::vector<std::wstring> log;
    RecordingHost host{L"LAYOUT:panel"};
};

// The element's subscriber sees the command first and, by not taking it, lets it travel on, so one
// click shows up in both lists. The second half presses on a and releases over b, which must raise
// nothing.
TEST_F(HostWindows, AClickRaisesTheCommandWhichBubblesToTheHost) {
    std::vector<int> from;
    El(L"a").GetEventSet().Subscribe(EVT_CMD, [&](EventArgs& args) {
        from.push_back(args.IdFrom());
        return false;  // not taken: goes on to the host
    });
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
    EXPECT_TRUE(El(L"a").GetState() & WndState_PushDown);
    Post(WM_LBUTTONUP, 0, 20, 20);
    EXPECT_EQ(from, std::vector<int>{5});
    // The host records whatever event gets to it, so this equality also rules out a second event
    // from the same press and release.
    EXPECT_EQ(host.fired, std::vector<int>{EVT_CMD});
    EXPECT_EQ(El(L"a").GetState() & WndState_PushDown, 0u);

    // Released elsewhere: the pressed element keeps the mouse until then, and no click.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
    // x 150 lies over b, but a holds the capture from the press on, so b does not become hovered.
    Post(WM_MOUSEMOVE, MK_LBUTTON, 150, 20);
    EXPECT_FALSE(El(L"b").GetState() & WndState_Hover);
    Post(WM_LBUTTONUP, 0, 150, 20);
    // The one entry is from the first click.
    EXPECT_EQ(from.size(), 1u);
    EXPECT_EQ(std::count(log.begin(), log.end(), L"b:click"), 0);
}

// The second move stays inside a and must not hover it again. Crossing to b tells the old element
// before the new one, and WM_MOUSELEAVE ends the hover although no element lies under a new point.
TEST_F(HostWindows, HoverFollowsTheMouseAndLeavesWithIt) {
    Post(WM_MOUSEMOVE, 0, 20, 20);
    Post(WM_MOUSEMOVE, 0, 30, 20);
    Post(WM_MOUSEMOVE, 0, 150, 20);
    EXPECT_FALSE(El(L"a").GetState() & WndState_Hover);
    EXPECT_TRUE(El(L"b").GetState() & WndState_Hover);
    PostMessageW(host.GetHwnd(), WM_MOUSELEAVE, 0, 0);
    PumpPending();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"a:hover", L"a:leave", L"b:hover", L"b:leave"}));
    EXPECT_EQ(host.GetHoverElement(), nullptr);
}

// The empty log shows that a disabled element gets neither focus nor hover, besides no click.
TEST_F(HostWindows, DisabledElementsTakeNoMouse) {
    El(L"a").EnableWindow(false);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
    Post(WM_LBUTTONUP, 0, 20, 20);
    EXPECT_TRUE(host.fired.empty());
    EXPECT_TRUE(log.empty());
}

// Both elements use timer id 3, so ids have to be kept apart per element. With periods of 100 and
// 250 ms, a fires at 100 and 200 and is then stopped, and b's first tick arrives in the step that
// ends at 300.
TEST_F(HostWindows, ElementTimersRunOnTheMessageClockAndEndWithTheElement) {
    ASSERT_TRUE(El(L"a").SetTimer(3, 100));
    ASSERT_TRUE(El(L"b").SetTimer(3, 250));
    clock.Advance(100);
    PumpPending();
    clock.Advance(100);
    PumpPending();
    El(L"a").KillTimer(3);
    clock.Advance(100);
    PumpPending();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"a:timer3", L"a:timer3", L"b:timer3"}));
    log.clear();
    // Destroying the element must end its timer as well; otherwise the next 1000 ms would call
    // into an element that is gone.
    host.DestroyChild(&El(L"b"));
    clock.Advance(1000);
    PumpPending();
    EXPECT_TRUE(log.empty());
}

TEST_F(HostWindows, TabWalksTheFocusableElementsInTreeOrder) {
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 150, 20);  // focuses b
    Post(WM_LBUTTONUP, 0, 150, 20);
    EXPECT_TRUE(El(L"b").IsFocused());
    // The next two elements after b in tree order are the hidden and the disabled one; both are
    // passed over and c gets the focus.
    Key(VK_TAB, true);
    Key(VK_TAB, false);
    EXPECT_TRUE(El(L"c").IsFocused());
    Key(VK_TAB, true);  // wraps around, past the hidden and the disabled one
    Key(VK_TAB, false);
    EXPECT_TRUE(El(L"a").IsFocused());
    // Backwards from a, the first one, the walk wraps to c.
    Key(VK_SHIFT, true);
    Key(VK_TAB, true);
    Key(VK_TAB, false);
    Key(VK_SHIFT, false);
    EXPECT_TRUE(El(L"c").IsFocused());
    // Hiding the focused element takes the focus from it without giving it to another, which is
    // the last "c:blur" in the log.
    El(L"c").SetVisible(false);
    EXPECT_EQ(host.GetFocusManager().GetFocusedElement(), nullptr);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"b:focus", L"b:click", L"b:blur", L"c:focus", L"c:blur", L"a:focus",
                                              L"a:blur", L"c:focus", L"c:blur"}));
}

// Explicit orders come first, by value: z (1), then x (2). Then those without one follow in tree
// order, y and v, v being included by its tabStop alone. The fifth step wraps to z, and one step
// back from there lands on v. Focus is moved through the manager, so this window needs neither
// showing nor keys.
TEST_F(HostWindows, TabFollowsTabOrderThenTheTreeAndSkipsElementsThatAreNoTabStop) {
    RecordingHost ordered(L"LAYOUT:ordered");
    ASSERT_TRUE(ordered.Create(nullptr));
    std::wstring walk;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ordered.GetFocusManager().MoveFocus(false));
        walk += ordered.GetFocusManager().GetFocusedElement()->GetName();
    }
    EXPECT_EQ(walk, L"zxyvz");
    ASSERT_TRUE(ordered.GetFocusManager().MoveFocus(true));
    EXPECT_EQ(ordered.GetFocusManager().GetFocusedElement()->GetName(), L"v");
}

// Uses an element that is no tab stop, so it has to be focused by a direct call. 65 is the code of
// the key A.
TEST_F(HostWindows, KeysGoUpAsWellAsDownAndTheFocusLeavesWhileAnotherWindowIsInFront) {
    RecordingHost keyed(L"LAYOUT:ordered");
    ASSERT_TRUE(keyed.Create(nullptr));
    keyed.ShowWindow(SW_SHOW);
    SetForegroundWindow(keyed.GetHwnd());
    SetFocus(keyed.GetHwnd());
    PumpPending();
    keyed.FindChildByName(L"keys")->SetFocus();
    log.clear();
    Key('A', true);
    Key('A', false);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"keys:down65", L"keys:up65"}));

    // Another window in front: the element is told it lost the focus, and gets it back after.
    log.clear();
    velmora::win32::testing::Procedure other_procedure;
    HWND other = velmora::win32::testing::CreateTestWindow(&other_procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetForegroundWindow(other);
    PumpPending();
    EXPECT_EQ(log, std::vector<std::wstring>{L"keys:blur"});
    // While the other window is in front no element counts as focused, yet the host has to
    // remember which one had the focus to restore it.
    EXPECT_EQ(keyed.GetFocusManager().GetFocusedElement(), nullptr);
    SetForegroundWindow(keyed.GetHwnd());
    PumpPending();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"keys:blur", L"keys:focus"}));
    EXPECT_TRUE(keyed.FindChildByName(L"keys")->IsFocused());
    DestroyWindow(other);
}

// Records the shortcut whether or not it takes it, so a test can tell who was asked from who
// consumed it.
class Shortcut : public IAcceleratorTarget {
public:
    explicit Shortcut(bool takes) : takes_(takes) {}
    bool OnAcceleratorPressed(const SAccelerator& a) override {
        pressed.push_back(a.ToString());
        return takes_;
    }
    std::vector<std::wstring> pressed;

private:
    bool takes_;
};

// The newer target is asked first and declines, so the older one is asked too; both end with one
// entry. Shift is released before the second K, which therefore matches nothing.
TEST_F(HostWindows, AcceleratorsGoToTheNewestTargetThatTakesThem) {
    Shortcut older(true), newer(false);
    const auto accel = *SAccelerator::Parse(L"ctrl+shift+K");
    host.GetAcceleratorMgr().Register(accel, &older);
    host.GetAcceleratorMgr().Register(accel, &newer);
    Key(VK_CONTROL, true);
    Key(VK_SHIFT, true);
    Key('K', true);
    Key('K', false);
    Key(VK_SHIFT, false);
    Key('K', true);  // ctrl+K alone is not the shortcut
    Key('K', false);
    Key(VK_CONTROL, false);
    EXPECT_EQ(newer.pressed, std::vector<std::wstring>{L"ctrl+shift+K"});
    EXPECT_EQ(older.pressed, std::vector<std::wstring>{L"ctrl+shift+K"});
    // The manager belongs to the fixture's host and outlives these two locals, so their pointers
    // have to leave it before the test returns.
    host.GetAcceleratorMgr().UnregisterAll(&older);
    host.GetAcceleratorMgr().UnregisterAll(&newer);
}

class Frames : public ITimelineHandler {
public:
    void OnNextFrame() override { ++count; }
    int count = 0;
};

// Time moves one interval at a time with a pump after each, so five steps give exactly five
// frames.
TEST_F(HostWindows, TheTimelineTicksOnlyWhileSomethingAnimates) {
    Frames frames;
    host.RegisterTimelineHandler(&frames);
    for (int i = 0; i < 5; ++i) {
        clock.Advance(SHostWnd::kTimelineIntervalMs);
        PumpPending();
    }
    EXPECT_EQ(frames.count, 5);
    host.UnregisterTimelineHandler(&frames);
    clock.Advance(1000);
    // No message at all after a whole second means the timer itself has stopped, rather than
    // ticking with no handlers.
    EXPECT_EQ(PumpPending(), 0);  // nothing left to wake the thread
    EXPECT_EQ(frames.count, 5);
}

// The message is sent, not posted, so the scale has changed when the call returns. The new
// positions appear only after a layout: at 200 percent, b's 100,0,200,50 becomes 200,0,400,100.
TEST_F(HostWindows, ScaleMessageRescalesTheTree) {
    SendMessageW(host.GetHwnd(), UM_SETSCALE, 200, 0);
    EXPECT_EQ(host.GetHostScale(), 200);
    host.UpdateLayout();
    EXPECT_EQ(El(L"b").GetWindowRect(), CRect(200, 0, 400, 100));
    SendMessageW(host.GetHwnd(), UM_SETSCALE, 500, 0);  // clamped
    EXPECT_EQ(host.GetHostScale(), 300);
}

// TRUE ends the message's way at the filter, and the window procedure does not see it.
class EatUser : public IMessageFilter {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message != WM_USER + 7) return FALSE;
        ++eaten;
        return TRUE;
    }
    int eaten = 0;
};

// The first time the queue runs empty it posts once more; the second time it ends the loop.
class CountIdle : public IIdleHandler {
public:
    // Holds the window handle by reference because the handler is built before the window exists;
    // the handle is still null at that moment.
    CountIdle(SMessageLoop& loop, HWND& target) : loop_(loop), target_(target) {}
    BOOL OnIdle() override {
        if (++count == 1)
            PostMessageW(target_, WM_USER + 8, 0, 0);
        else
            loop_.Quit(42);
        return TRUE;
    }
    int count = 0;

private:
    SMessageLoop& loop_;
    HWND& target_;
};

// The filter eats the first message and the second is dispatched. The empty queue then runs the
// idle step, which posts another; after that one is dispatched, the second idle step quits with
// 42. That makes one eaten, two dispatched and two idle calls. The procedure also counts the
// message meant for the filter, so a leak would show as three.
TEST(MessageLoops, FiltersEatMessagesAndIdleStepsRunWhenTheQueueEmpties) {
    SMessageLoop loop;
    EatUser filter;
    HWND hwnd = nullptr;
    CountIdle idle(loop, hwnd);
    loop.AddMessageFilter(&filter);
    loop.AddIdleHandler(&idle);
    int dispatched = 0;
    velmora::win32::testing::Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_USER + 7 || message == WM_USER + 8) ++dispatched;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    hwnd = velmora::win32::testing::CreateTestWindow(&procedure);
    // Clears what creating the window queued, so that Run starts with just the two messages below.
    PumpPending();
    PostMessageW(hwnd, WM_USER + 7, 0, 0);
    PostMessageW(hwnd, WM_USER + 8, 0, 0);
    EXPECT_EQ(loop.Run(), 42);
    EXPECT_EQ(filter.eaten, 1);
    EXPECT_EQ(dispatched, 2);
    EXPECT_EQ(idle.count, 2);
    DestroyWindow(hwnd);
}

// The inner loop runs inside a message the outer one is dispatching. Retrieving WM_QUIT removes it
// from the queue, so unless the inner loop hands it on, the outer Run would go on waiting. Both
// must return the same code, 9.
TEST(MessageLoops, ANestedLoopPassesQuitOnToTheOuterOne) {
    SMessageLoop outer, inner;
    velmora::win32::testing::Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_USER) {
            PostQuitMessage(9);
            EXPECT_EQ(inner.Run(), 9);
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = velmora::win32::testing::CreateTestWindow(&procedure);
    PostMessageW(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(outer.Run(), 9);
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace SOUI
