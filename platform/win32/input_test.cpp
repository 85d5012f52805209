/*
 * Feeds pointer and key events through the Inject* functions and checks which window gets which
 * messages, with which parameters. The fixture gives a top window and its child one shared
 * recording procedure; a test injects events, pumps the queue and then compares the recorded list.
 * Injection only queues, so expectations about messages hold only after PumpPending. Tests of
 * click timing put a virtual clock in place of real time, so they do not depend on how fast the
 * machine runs.
 */
#include "platform/win32/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace velmora::win32 {
namespace {

using testing::CreateTestWindow;
using testing::Procedure;
using testing::PumpPending;

// The window is kept with the message because both windows record into the same list.
struct Received {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    HWND hwnd;
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        record_ = [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
            // Other messages, such as those for painting or activation, are left out so that tests
            // can compare exact counts and positions in the list.
            if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
                (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_MOUSELEAVE ||
                message == WM_CAPTURECHANGED) {
                received_.push_back({message, wparam, lparam, hwnd});
            }
            // Sampled while the S message is being handled, since the key state moves on as later
            // messages are taken.
            if (message == WM_KEYDOWN && wparam == 'S') control_seen_ = GetKeyState(VK_CONTROL) < 0;
            return DefWindowProcW(hwnd, message, wparam, lparam);
        };
        // The windows are given the address of record_, so it has to outlive them. The child's
        // rectangle is relative to its parent: its corner is at (150, 150) on the screen and it
        // reaches to (250, 250).
        top_ = CreateTestWindow(&record_, WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 500, 400});
        child_ = CreateTestWindow(&record_, WS_CHILD | WS_VISIBLE, top_, RECT{50, 50, 150, 150});
        PumpPending();
        // Drops what creating and showing the windows produced, so each test starts with an empty
        // list.
        received_.clear();
    }
    void TearDown() override {
        // Capture must not carry over into the next test. The windows go while record_ still
        // exists, because destroying them can still call it.
        ReleaseCapture();
        DestroyWindow(top_);
        PumpPending();
    }

    Procedure record_;
    std::vector<Received> received_;
    bool control_seen_ = false;
    HWND top_ = nullptr;
    HWND child_ = nullptr;
};

TEST_F(InputTest, TheWheelOverAChildOfTheFocusWindowGoesToTheChild) {
    SetFocus(top_);
    InjectMouseWheel(WHEEL_DELTA, POINT{200, 200});  // over the child
    PumpPending();
    ASSERT_FALSE(received_.empty());
    // Only the first message is checked, because DefWindowProcW passes an unhandled wheel message
    // on to the parent, which records it too.
    EXPECT_EQ(received_.front().message, static_cast<UINT>(WM_MOUSEWHEEL));
    EXPECT_EQ(received_.front().hwnd, child_);
}

TEST_F(InputTest, PointerInputBecomesClientMessagesWithButtonBitsAndSignedCoordinates) {
    InjectMouseButton(MouseButton::kLeft, true, POINT{160, 170});  // inside the child
    // No capture is set yet and no test window is under this point, so this event leaves no
    // message: four events, three messages.
    InjectMouseMove(POINT{90, 95});                                // left of and above the top window
    SetCapture(child_);
    InjectMouseMove(POINT{90, 95});
    InjectMouseButton(MouseButton::kLeft, false, POINT{90, 95});
    PumpPending();
    ASSERT_EQ(received_.size(), 3u);
    EXPECT_EQ(received_[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(received_[0].hwnd, child_);
    EXPECT_EQ(received_[0].wparam, MK_LBUTTON);
    // Client coordinates count from the child's corner at (150, 150): 160 - 150 = 10 and 170 - 150
    // = 20.
    EXPECT_EQ(GET_X_LPARAM(received_[0].lparam), 10);
    EXPECT_EQ(GET_Y_LPARAM(received_[0].lparam), 20);
    // Outside every window without capture: nothing. With capture: negative client coordinates.
    EXPECT_EQ(received_[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(received_[1].hwnd, child_);
    // 90 - 150 = -60 and 95 - 150 = -55. The GET_*_LPARAM macros read the 16-bit halves as signed,
    // which keeps the values negative.
    EXPECT_EQ(GET_X_LPARAM(received_[1].lparam), -60);
    EXPECT_EQ(GET_Y_LPARAM(received_[1].lparam), -55);
    EXPECT_EQ(received_[2].message, WM_LBUTTONUP);
    // The button bits describe the state after the event, so the release no longer carries
    // MK_LBUTTON.
    EXPECT_EQ(received_[2].wparam, 0u);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 90);
}

TEST_F(InputTest, WheelGoesToTheFocusWindowWithScreenCoordinatesAndBubblesUp) {
    SetFocus(child_);
    InjectKey(VK_CONTROL, true);
    // The point lies outside the child but inside the top window, so it is the focus that brings
    // the message to the child.
    InjectMouseWheel(-WHEEL_DELTA, POINT{300, 300});
    InjectKey(VK_CONTROL, false);
    PumpPending();
    std::vector<Received> wheels;
    for (auto& r : received_) {
        if (r.message == WM_MOUSEWHEEL) wheels.push_back(r);
    }
    // The child leaves it to DefWindowProcW, which passes it to the parent.
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].hwnd, child_);
    EXPECT_EQ(wheels[1].hwnd, top_);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wparam), -WHEEL_DELTA);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(wheels[0].wparam), MK_CONTROL);
    // Wheel messages carry screen coordinates, unlike the other pointer messages, so 300 arrives
    // unchanged.
    EXPECT_EQ(GET_X_LPARAM(wheels[0].lparam), 300);
    EXPECT_EQ(GET_Y_LPARAM(wheels[0].lparam), 300);
}

TEST_F(InputTest, DisabledWindowsGetNoInputAndDisabledChildrenAreLookedThrough) {
    // The child itself stays enabled here; a disabled parent is enough to keep input from it.
    EnableWindow(top_, FALSE);
    InjectMouseButton(MouseButton::kLeft, true, POINT{160, 170});
    InjectMouseButton(MouseButton::kLeft, false, POINT{160, 170});
    EXPECT_FALSE(InjectKey('A', true));
    InjectKey('A', false);
    PumpPending();
    EXPECT_TRUE(received_.empty());
    EnableWindow(top_, TRUE);
    EnableWindow(child_, FALSE);
    InjectMouseButton(MouseButton::kLeft, true, POINT{160, 170});  // looks through to the parent
    InjectMouseButton(MouseButton::kLeft, false, POINT{160, 170});
    PumpPending();
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[0].hwnd, top_);
}

TEST_F(InputTest, DoubleClickNeedsTheClassStyleAndQuickCloseClicks) {
    ScopedVirtualClock clock;
    // Without a time of their own, the presses are timed by the virtual clock.
    auto click = [](POINT p) {
        InjectMouseButton(MouseButton::kLeft, true, p);
        InjectMouseButton(MouseButton::kLeft, false, p);
    };
    click(POINT{200, 200});
    clock.Advance(100);
    // 100 ms later and one pixel away still counts as the same spot, so this press becomes the
    // double click.
    click(POINT{201, 201});
    clock.Advance(100);
    click(POINT{201, 201});  // a third click starts over
    // The third click could have begun a new pair, but 600 ms is longer than the double-click
    // time, so the fourth is a plain press.
    clock.Advance(600);
    click(POINT{201, 201});
    PumpPending();
    std::vector<UINT> downs;
    for (auto& r : received_) {
        // Whatever is not a release is kept, so an unexpected message would show up in the
        // comparison.
        if (r.message != WM_LBUTTONUP) downs.push_back(r.message);
    }
    EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

// Presses that carry the time they happened are told apart by that time, not by when they are
// handled: a busy program still sees a quick double click, and two slow clicks handled together
// stay two clicks.
TEST_F(InputTest, DoubleClickCountsTheTimeBetweenThePressesThemselves) {
    ScopedVirtualClock clock;
    auto click = [](POINT p, std::uint64_t at) {
        InjectMouseButton(MouseButton::kLeft, true, p, at);
        InjectMouseButton(MouseButton::kLeft, false, p, at + 30);
    };
    click(POINT{200, 200}, 5000);
    clock.Advance(2000);  // handled late
    // 5150 - 5000 = 150 ms between the presses makes a double click, although the clock moved 2000
    // ms between handling them.
    click(POINT{200, 200}, 5150);
    click(POINT{200, 200}, 7000);
    // 7600 - 7000 = 600 ms is too slow, although the clock did not move at all between the two.
    click(POINT{200, 200}, 7600);  // handled at once, but slow by the input's own clock
    PumpPending();
    std::vector<UINT> downs;
    for (auto& r : received_) {
        if (r.message != WM_LBUTTONUP) downs.push_back(r.message);
    }
    EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, KeyStateFollowsTheMessagesTakenAndKeysTranslateToCharacters) {
    SetFocus(top_);
    InjectKey(VK_CONTROL, true);
    InjectKey('S', true);
    InjectKey('S', false);
    InjectKey(VK_CONTROL, false);
    InjectKey(VK_SHIFT, true);
    InjectKey('1', true);
    InjectKey(VK_SHIFT, false);
    InjectChar(L'中');
    std::vector<WPARAM> characters;
    Procedure chars = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_CHAR) characters.push_back(wparam);
        return record_(hwnd, message, wparam, lparam);
    };
    // The test window finds its procedure through this pointer. Swapping it before the pump lets
    // `chars` see the queued input; it has to be put back before `chars` goes out of scope,
    // because TearDown still sends messages.
    SetWindowLongPtrW(top_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&chars));
    EXPECT_FALSE(GetKeyState(VK_CONTROL) < 0);  // not yet taken from the queue
    // The asynchronous state follows injection instead of the queue, and Ctrl has already been
    // released there.
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    PumpPending();
    EXPECT_TRUE(control_seen_);  // Ctrl was down when the S key message was taken
    EXPECT_FALSE(GetKeyState(VK_CONTROL) < 0);
    SetWindowLongPtrW(top_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record_));
    EXPECT_EQ(characters, (std::vector<WPARAM>{0x13, L'!', L'中'}));  // Ctrl+S gives DC3
    // The repeat/previous-state and transition bits of key messages.
    ASSERT_GE(received_.size(), 4u);
    // Index 0 is the press of Ctrl, so S starts at index 1. Bit 30 is clear because the key was up
    // before.
    EXPECT_EQ(received_[1].message, WM_KEYDOWN);
    EXPECT_EQ(received_[1].lparam & (1L << 30), 0);
    EXPECT_EQ(received_[2].message, WM_CHAR);  // between its key's press and release
    EXPECT_EQ(received_[3].message, WM_KEYUP);
    // A release sets bit 30 (was down) and bit 31 (going up), together 0xC0000000. The cast drops
    // the sign extension of a 64-bit LPARAM.
    EXPECT_EQ(static_cast<DWORD>(received_[3].lparam) & 0xC0000000u, 0xC0000000u);
}

TEST_F(InputTest, LeavingATrackedWindowPostsMouseLeaveOnce) {
    InjectMouseMove(POINT{160, 170});
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = child_;
    ASSERT_TRUE(TrackMouseEvent(&track));
    InjectMouseMove(POINT{300, 300});
    // Tracking ends with the first leave, so a second move outside must not post another.
    InjectMouseMove(POINT{310, 310});
    PumpPending();
    int leaves = 0;
    for (auto& r : received_) leaves += (r.message == WM_MOUSELEAVE && r.hwnd == child_);
    EXPECT_EQ(leaves, 1);
}

TEST_F(InputTest, CaptureChangesAreAnnounced) {
    SetCapture(child_);
    EXPECT_EQ(GetCapture(), child_);
    SetCapture(top_);
    ReleaseCapture();
    PumpPending();
    std::vector<HWND> lost;
    for (auto& r : received_) {
        if (r.message == WM_CAPTURECHANGED) lost.push_back(r.hwnd);
    }
    // The window that loses capture is the one told: the child when the top window takes it, then
    // the top window on release.
    EXPECT_EQ(lost, (std::vector<HWND>{child_, top_}));
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace velmora::win32
