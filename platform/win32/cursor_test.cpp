/*
 * Checks that system cursors load by number with stable, distinct handles, and that the pointer's
 * position decides which cursor is current. The second test lays a child window over half of its
 * parent, injects a move onto each and pumps the messages before it reads GetCursor.
 */
#include "platform/win32/cursor.h"

#include <gtest/gtest.h>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace velmora::win32 {
namespace {

TEST(Cursors, SystemCursorsLoadByNumberAndOthersAreRefused) {
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_NE(LoadCursorW(nullptr, IDC_HAND), LoadCursorW(nullptr, IDC_ARROW));
    // Cleared so that the check below cannot pass on an error left by an earlier call.
    SetLastError(0);
    EXPECT_EQ(LoadCursorW(nullptr, MakeCursorName(40000)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(Cursors, PointerOverAWindowShowsItsClassCursorUnlessAHandlerSetsOne) {
    WNDCLASSEXW window_class;
    window_class.lpfnWndProc = testing::TestWindowProc;
    window_class.hCursor = LoadCursorW(nullptr, IDC_HAND);
    window_class.lpszClassName = L"VelmoraCursorWindow";
    ASSERT_NE(RegisterClassExW(&window_class), 0);
    testing::Procedure procedure;
    const HWND hand_window = CreateWindowExW(0, L"VelmoraCursorWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                             nullptr, nullptr, nullptr, &procedure);
    // Returning TRUE marks WM_SETCURSOR as handled, so the class's hand does not replace the text
    // cursor.
    testing::Procedure text_procedure = [](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_SETCURSOR) {
            SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
            return TRUE;
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    // The child covers x from 50 to 99, so the point (10, 10) hits only the parent and (60, 10)
    // hits the child.
    CreateWindowExW(0, L"VelmoraCursorWindow", L"", WS_CHILD | WS_VISIBLE, 50, 0, 50, 100, hand_window, nullptr,
                    nullptr, &text_procedure);

    InjectMouseMove(POINT{10, 10});
    testing::PumpPending();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    InjectMouseMove(POINT{60, 10});
    testing::PumpPending();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM));

    // The child goes with its parent, which leaves no window of the class when it is unregistered.
    DestroyWindow(hand_window);
    UnregisterClassW(L"VelmoraCursorWindow", nullptr);
}

}  // namespace
}  // namespace velmora::win32
