/*
 * Checks both halves of an input-method context: the forms a window stores in it, and the
 * composing text the window reads from it. The first test sets and reads forms directly. The
 * second injects compositions and characters, pumps the queue, and has the window procedure read
 * the context back from inside WM_IME_COMPOSITION, so the order of the messages is checked along
 * with their content. Both end by destroying the window and using the stale context.
 */
#include "platform/win32/input_method.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/input.h"

#include "platform/win32/test_window.h"

namespace velmora::win32 {
namespace {

TEST(InputMethod, AWindowsContextKeepsItsCompositionAndCandidateFormsUntilTheWindowGoes) {
    testing::Procedure procedure;
    HWND top = testing::CreateTestWindow(&procedure, WS_POPUP, nullptr, RECT{100, 100, 500, 400});
    HWND child = testing::CreateTestWindow(&procedure, WS_CHILD | WS_VISIBLE, top, RECT{20, 30, 220, 130});
    const HIMC context = ImmGetContext(child);
    ASSERT_NE(context, nullptr);

    // A window that has set nothing yet reports the default style.
    COMPOSITIONFORM composition{};
    ASSERT_TRUE(ImmGetCompositionWindow(context, &composition));
    EXPECT_EQ(composition.dwStyle, CFS_DEFAULT);
    // The rectangle is 1 wide and 16 high, and the point is its lower left corner.
    const COMPOSITIONFORM point{CFS_POINT, {15, 46}, {15, 30, 16, 46}};
    ASSERT_TRUE(ImmSetCompositionWindow(context, &point));
    const CANDIDATEFORM exclude{0, CFS_EXCLUDE, {15, 46}, {15, 30, 16, 46}};
    ASSERT_TRUE(ImmSetCandidateWindow(context, &exclude));
    // Index 1 is refused, and the form stored for list 0 has to survive the attempt, as the reads
    // below confirm.
    const CANDIDATEFORM second{1, CFS_CANDIDATEPOS, {0, 0}, {}};
    EXPECT_FALSE(ImmSetCandidateWindow(context, &second));
    EXPECT_TRUE(ImmReleaseContext(child, context));

    // Asked again later, the context still holds what was set, in the child's coordinates.
    const HIMC again = ImmGetContext(child);
    ASSERT_TRUE(ImmGetCompositionWindow(again, &composition));
    EXPECT_EQ(composition.dwStyle, CFS_POINT);
    EXPECT_EQ(composition.ptCurrentPos.y, 46);
    CANDIDATEFORM candidate{};
    ASSERT_TRUE(ImmGetCandidateWindow(again, 0, &candidate));
    EXPECT_EQ(candidate.dwStyle, CFS_EXCLUDE);
    EXPECT_EQ(candidate.rcArea.top, 30);
    EXPECT_EQ(candidate.rcArea.right, 16);
    EXPECT_FALSE(ImmGetCandidateWindow(again, 1, &candidate));
    ImmReleaseContext(child, again);

    DestroyWindow(top);
    // Destroying the parent takes the child with it, so the child's handle yields no context, and
    // the old context value fails at the window lookup.
    EXPECT_EQ(ImmGetContext(child), nullptr);
    EXPECT_FALSE(ImmGetCompositionWindow(context, &composition));
    EXPECT_FALSE(ImmSetCompositionWindow(context, &point));
}

TEST(InputMethod, TheFocusWindowReadsTheCompositionInOrderWithTheTypedCharacters) {
    // What the window saw: each composition as its context held it when the message came.
    std::vector<std::wstring> seen;
    // Characters and compositions go into one list, because their relative order is what the test
    // is about.
    testing::Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_CHAR) seen.push_back(L"char " + std::wstring(1, static_cast<wchar_t>(wparam)));
        if (message == WM_IME_COMPOSITION && (lparam & GCS_COMPSTR) && (lparam & GCS_CURSORPOS)) {
            const HIMC context = ImmGetContext(hwnd);
            // The usual two calls: a null buffer of size 0 asks for the byte count, then a buffer
            // of just that size receives the text.
            const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
            std::wstring text(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'?');
            EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, text.data(), static_cast<DWORD>(bytes)), bytes);
            const LONG caret = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
            seen.push_back(text + L"|" + std::to_wstring(caret));
            ImmReleaseContext(hwnd, context);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND top = testing::CreateTestWindow(&procedure, WS_POPUP | WS_VISIBLE);
    SetFocus(top);
    // The context holds only the latest text, and holds it before the message is pumped, as the
    // "biao" check below relies on. Pumping after this one lets the window read it before the next
    // replaces it.
    InjectComposition(L"zhong", 5);
    testing::PumpPending();
    InjectComposition(L"zhongwen", 3);  // the caret moved back inside the composition
    testing::PumpPending();
    // Committed: the composition ends before the characters arrive.
    InjectComposition(L"", 0);
    InjectChar(L'中');
    InjectChar(L'文');
    testing::PumpPending();
    // "|0" is the empty composition with its caret at 0; it has to come before both characters.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"zhong|5", L"zhongwen|3", L"|0", L"char 中", L"char 文"}));

    // A buffer too small takes what fits; a context that names no window has nothing.
    InjectComposition(L"biaozhu", 7);
    const HIMC context = ImmGetContext(top);
    // Room for four of the seven characters and no terminator, hence the explicit length when the
    // result is compared.
    wchar_t four[4] = {};
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, four, sizeof four), static_cast<LONG>(sizeof four));
    EXPECT_EQ(std::wstring(four, 4), L"biao");
    DestroyWindow(top);
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), IMM_ERROR_GENERAL);
    EXPECT_FALSE(InjectComposition(L"x", 1));  // no focus window
    testing::PumpPending();
}

}  // namespace
}  // namespace velmora::win32
