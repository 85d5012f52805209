#include "platform/win32/input_method.h"

#include <gtest/gtest.h>

#include "platform/win32/test_window.h"

namespace velmora::win32 {
namespace {

TEST(InputMethod, AWindowsContextKeepsItsCompositionAndCandidateFormsUntilTheWindowGoes) {
    testing::Procedure procedure;
    HWND top = testing::CreateTestWindow(&procedure, WS_POPUP, nullptr, RECT{100, 100, 500, 400});
    HWND child = testing::CreateTestWindow(&procedure, WS_CHILD | WS_VISIBLE, top, RECT{20, 30, 220, 130});
    const HIMC context = ImmGetContext(child);
    ASSERT_NE(context, nullptr);

    COMPOSITIONFORM composition{};
    ASSERT_TRUE(ImmGetCompositionWindow(context, &composition));
    EXPECT_EQ(composition.dwStyle, CFS_DEFAULT);
    const COMPOSITIONFORM point{CFS_POINT, {15, 46}, {15, 30, 16, 46}};
    ASSERT_TRUE(ImmSetCompositionWindow(context, &point));
    const CANDIDATEFORM exclude{0, CFS_EXCLUDE, {15, 46}, {15, 30, 16, 46}};
    ASSERT_TRUE(ImmSetCandidateWindow(context, &exclude));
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
    EXPECT_EQ(ImmGetContext(child), nullptr);
    EXPECT_FALSE(ImmGetCompositionWindow(context, &composition));
    EXPECT_FALSE(ImmSetCompositionWindow(context, &point));
}

}  // namespace
}  // namespace velmora::win32
