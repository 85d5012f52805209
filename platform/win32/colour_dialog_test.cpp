/*
 * Runs one dialog record through three process-wide responders in turn: one that picks a colour,
 * one that cancels and none at all. The record is reused, so each later check also depends on what
 * the earlier calls left in it. The responder found at the start is put back at the end.
 */
#include "platform/win32/colour_dialog.h"

#include <gtest/gtest.h>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace velmora::win32 {
namespace {

TEST(ColourChooser, TheResponderChoosesWhileTheOwnerIsDisabledAndACancelKeepsTheColour) {
    testing::Procedure procedure;
    const HWND owner = testing::CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    bool owner_was_enabled = true;
    DWORD preset = 0;
    // The lambda writes to this test's locals by reference, so it must not stay installed once the
    // test returns.
    auto previous = SetColourDialogResponder([&](const CHOOSECOLORW& dialog) -> std::optional<COLORREF> {
        owner_was_enabled = IsWindowEnabled(dialog.hwndOwner);
        preset = dialog.rgbResult;
        return 0x00123456;
    });
    CHOOSECOLORW dialog;
    dialog.hwndOwner = owner;
    dialog.rgbResult = 0x00336699;
    dialog.Flags = CC_RGBINIT;
    EXPECT_TRUE(ChooseColorW(&dialog));
    EXPECT_EQ(dialog.rgbResult, 0x00123456u);
    EXPECT_EQ(preset, 0x00336699u);
    EXPECT_FALSE(owner_was_enabled);
    EXPECT_TRUE(IsWindowEnabled(owner));

    SetColourDialogResponder([](const CHOOSECOLORW&) { return std::nullopt; });
    EXPECT_FALSE(ChooseColorW(&dialog));
    // Still the colour picked by the first call: a cancel leaves rgbResult alone.
    EXPECT_EQ(dialog.rgbResult, 0x00123456u);

    // Nobody to answer and no desktop: nothing is chosen.
    SetColourDialogResponder(nullptr);
    EXPECT_FALSE(ChooseColorW(&dialog));
    dialog.lStructSize = 60;
    EXPECT_FALSE(ChooseColorW(&dialog));
    SetColourDialogResponder(previous);
    DestroyWindow(owner);
}

}  // namespace
}  // namespace velmora::win32
