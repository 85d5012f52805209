/*
 * Runs real modal dialogs over a test main window and checks what each run leaves behind: end
 * code, registry stack, owner state, mask, styles and scale. DoModal blocks, so a test acts
 * through on_run, which is called while the dialog is open, and must end the run from there.
 * Values seen during the run are captured in locals and compared after it. The fixture shares the
 * single UiRegistry instance, so each test has to leave its stack empty.
 */
#include "ui/framework/dlg_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/monitor.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"
#include "ui/framework/testing/framework_app.h"
#include "ui/framework/theme.h"

namespace SOUI {
namespace {

using testing::FrameworkApp;
using testing::ResourceFiles;
using Dialog = testing::Scripted<SDlgBase>;
using velmora::win32::testing::CreateTestWindow;
using velmora::win32::testing::Procedure;

// Two blocks match the default theme on purpose: the label must read "themed" from the first, not
// "second match". The panda block sets only a colour, so under that theme the label has no text.
constexpr char kDialog[] = R"(<SOUI size="200,100" translucent="1">
  <themeStyle>
    <style theme="panda"><class name="cls_label" colorText="#00ff00"/></style>
    <style theme="default"><class name="cls_label" colorText="#ff0000" text="themed"/></style>
    <style theme="default"><class name="cls_label" text="second match"/></style>
  </themeStyle>
  <root>
    <window name="label" class="cls_label" pos="0,0,100,20"/>
    <window name="btn_ok" id="1" pos="0,50,50,100"/>
  </root></SOUI>)";

// Gives each test a visible main window that is registered as an owner window, which is what makes
// DoModal(main) mask it.
class DialogBase : public ::testing::Test {
protected:
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "dlg", kDialog);
        // The least size is larger than the size itself, so a display change has something to
        // correct.
        files.Add("LAYOUT", "sized", R"(<SOUI size="300,200" minsize="400,300"><root/></SOUI>)");
        return files;
    }
    void SetUp() override {
        ASSERT_TRUE(app.ok) << ToUtf8(app.kit.app.LastError());
        // Position and size are the base of the expected mask rectangles: 600 by 400 at 100,100.
        main = CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 700, 500});
        registry.AddOwnerWindow(main, true);
        registry.SetMainWnd(main);
    }
    void TearDown() override {
        // The registry outlives the fixture, so a dialog left on its stack would disturb the tests
        // that follow.
        EXPECT_FALSE(registry.HasOpenDialogs());
        registry.RemoveOwnerWindow(main);
        registry.SetMainWnd(nullptr);
        DestroyWindow(main);
    }
    static CRect WindowRect(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return CRect(r);
    }

    // Declared first, so the application is up before the other members and goes after them.
    FrameworkApp app{Files()};
    UiRegistry& registry = UiRegistry::Instance();
    // Kept as a member because the window is created with its address and needs it until TearDown
    // destroys the window.
    Procedure procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); };
    HWND main = nullptr;
};

// The four endings take different paths: a direct EndDialog, a posted close handled by the loop, a
// window destroyed without EndDialog, and a recall through the registry. The cleanup after the
// kit's loop in DoModal has to serve them all.
TEST_F(DialogBase, EveryWayARunEndsLeavesTheStackAndEnablesTheOwner) {
    const struct {
        const char* what;
        std::function<void(Dialog&)> step;
        INT_PTR expected;
    } cases[] = {
        {"ok button", [](Dialog& d) { d.EndDialog(IDOK); }, IDOK},
        {"WM_CLOSE", [](Dialog& d) { PostMessageW(d.GetHwnd(), WM_CLOSE, 0, 0); }, IDCANCEL},
        {"window destroyed", [](Dialog& d) { DestroyWindow(d.GetHwnd()); }, IDCLOSE},
        {"recalled", [](Dialog&) { UiRegistry::Instance().RecallAll(); }, DLG_RET_CANCEL},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, so no state of an earlier run can hide a missing cleanup.
        Dialog dialog(L"LAYOUT:dlg");
        bool on_stack = false, main_enabled = true;
        dialog.on_run = [&](Dialog& d) {
            // Taken before the step, which may already pop the dialog: EndDialog does so before
            // the loop ends.
            on_stack = registry.IsOnStack(&d);
            main_enabled = IsWindowEnabled(main);
            c.step(d);
        };
        EXPECT_EQ(dialog.DoModal(main), c.expected) << c.what;
        EXPECT_TRUE(on_stack) << c.what;
        EXPECT_FALSE(main_enabled) << c.what;
        EXPECT_FALSE(registry.IsOnStack(&dialog)) << c.what;
        EXPECT_TRUE(IsWindowEnabled(main)) << c.what;
    }
}

TEST_F(DialogBase, ARunWhoseWindowCannotBeMadeLeavesNothingOnTheStack) {
    {
        // No layout of this name is among the files, so creation fails after the dialog was pushed
        // and main was masked.
        SDlgBase broken(L"LAYOUT:absent");
        EXPECT_EQ(broken.DoModal(main), -1);
        EXPECT_FALSE(registry.HasOpenDialogs());
    }
    // The freed dialog is not reached by later runs.
    EXPECT_EQ(registry.RecallAll(), DLG_RET_CANCEL);
    // The mask had disabled main before the failure, so this shows that the unmasking also runs
    // for the code -1.
    EXPECT_TRUE(IsWindowEnabled(main));
}

// A runs over main, B over A and C over B, each inside the on_run of the one before. Ending A from
// the innermost run must unwind C, then B, then A.
TEST_F(DialogBase, EndingTheOldestOfNestedDialogsRecallsTheNewerOnesNewestFirst) {
    std::vector<std::string> log;
    CRect mask_over_main, mask_over_a;
    HWND top_inside_c = nullptr;
    Dialog a(L"LAYOUT:dlg");
    a.on_run = [&](Dialog& da) {
        mask_over_main = WindowRect(da.GetMaskWindow()->SHostWnd::GetHwnd());
        Dialog b(L"LAYOUT:dlg");
        b.on_run = [&](Dialog&) {
            Dialog c(L"LAYOUT:dlg");
            c.on_run = [&](Dialog& dc) {
                top_inside_c = registry.GetTopWindow();
                EXPECT_EQ(top_inside_c, dc.GetHwnd());
                // Called on A while C's loop is the running one. C and B are recalled with
                // DLG_RET_CANCEL, the 100 in the log, and only A returns IDOK.
                da.EndDialog(IDOK);
            };
            log.push_back("C " + std::to_string(c.DoModalOnTopWindow()));
        };
        const INT_PTR code = b.DoModalOnTopWindow();
        log.push_back("B " + std::to_string(code));
        // GetMaskOwner still answers after the run because DoModal keeps mask_owner_ when it drops
        // the mask. The rectangle 1,1,1,1 serves only as a yes.
        mask_over_a = b.GetMaskOwner() == da.GetHwnd() ? CRect(1, 1, 1, 1) : CRect();
    };
    EXPECT_EQ(a.DoModal(main), IDOK);
    log.push_back("A");
    EXPECT_EQ(log, (std::vector<std::string>{"C 100", "B 100", "A"}));
    // Over a plain owner the shaded area (the mask less its padding) is the owner's window.
    EXPECT_EQ(mask_over_main, CRect(93, 93, 707, 507));
    EXPECT_EQ(mask_over_a, CRect(1, 1, 1, 1));
    EXPECT_EQ(a.GetMaskWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(main));
}

// Both dialogs mask the same window. When the inner run ends the outer is still on the stack, so
// DoModal must skip enabling main and leave that to the outer run.
TEST_F(DialogBase, TheOwnerStaysDisabledWhileAnotherModalDialogIsOpen) {
    bool main_enabled_after_inner = true;
    Dialog outer(L"LAYOUT:dlg");
    outer.on_run = [&](Dialog&) {
        Dialog inner(L"LAYOUT:dlg");
        inner.on_run = [](Dialog& d) { d.EndDialog(IDOK); };
        // Also over the main window, while the outer dialog still runs.
        EXPECT_EQ(inner.DoModal(main), IDOK);
        // Read between the two endings, the one moment when enabling main too early would show.
        main_enabled_after_inner = IsWindowEnabled(main);
        outer.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(outer.DoModal(main), IDCANCEL);
    EXPECT_FALSE(main_enabled_after_inner);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(DialogBase, TheMaskFollowsItsOwnerWithinHalfASecond) {
    // Timers run on this clock, so the half second passes without waiting.
    velmora::win32::ScopedVirtualClock clock;
    CRect before, after;
    Dialog dialog(L"LAYOUT:dlg");
    dialog.on_run = [&](Dialog& d) {
        const HWND mask = d.GetMaskWindow()->SHostWnd::GetHwnd();
        before = WindowRect(mask);
        MoveWindow(main, 150, 120, 600, 400, FALSE);
        // Exactly one follow period, which makes the first tick due; the pump then delivers it to
        // the dialog.
        clock.Advance(SDlgBase::kMaskFollowMs);
        velmora::win32::testing::PumpPending();
        after = WindowRect(mask);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(main), IDOK);
    EXPECT_EQ(before, CRect(93, 93, 707, 507));
    // Main now covers 150,120,750,520, and 7 of padding on each side gives 143,113,757,527.
    EXPECT_EQ(after, CRect(143, 113, 757, 527));
}

// Windows of this base that are not masked (the main and conversion windows, a dialog without a
// visible owner) set no follow timer, so an idle program is not woken twice a second.
TEST_F(DialogBase, AWindowWithoutAMaskHasNoFollowTimer) {
    velmora::win32::ScopedVirtualClock clock;
    bool timer_seen = true;
    Dialog dialog(L"LAYOUT:dlg");
    dialog.on_run = [&](Dialog& d) {
        clock.Advance(SDlgBase::kMaskFollowMs);
        MSG msg;
        // Only looks for a waiting WM_TIMER of the dialog and leaves the queue as it is.
        timer_seen = PeekMessageW(&msg, d.SHostWnd::GetHwnd(), WM_TIMER, WM_TIMER, PM_NOREMOVE);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_FALSE(timer_seen);
}

// The styles belong to the living dialog: the label sees them during the run, and the application
// no longer finds the class once the inner scope has destroyed the dialog.
TEST_F(DialogBase, TheLayoutTakesTheStylesOfTheCurrentThemeOnlyWhileItLives) {
    const struct {
        const wchar_t* theme;
        const wchar_t* text;
    } cases[] = {{L"default", L"themed"}, {L"panda", L""}};
    for (const auto& c : cases) {
        SetThemeNames(c.theme, L"");
        std::wstring text;
        {
            Dialog dialog(L"LAYOUT:dlg");
            dialog.on_run = [&](Dialog& d) {
                text = d.FindChildByName(L"label")->GetWindowText();
                d.EndDialog(IDOK);
            };
            dialog.DoModal(main);
        }
        EXPECT_EQ(text, c.text) << ToUtf8(c.theme);
        EXPECT_FALSE(app.kit.app.GetStyle(L"cls_label")) << ToUtf8(c.theme);
    }
    // The theme names outlast the dialog, so the default is put back after the panda case.
    SetThemeNames(L"default", L"");
    EXPECT_EQ(GetThemeStyleName(), L"default");
    // An empty node holds no style to apply, which is reported as -1.
    EXPECT_EQ(ApplyThemeStyle(pugi::xml_node(), L"default", nullptr), -1);
}

// Percentages round down to steps of 25 and stay within 100 to 300: 120 dpi gives 125, 110 dpi
// gives 114 and so 100, 350 dpi gives 364 and so 300.
TEST_F(DialogBase, ADialogTakesTheScaleStepOfItsMonitorsDpi) {
    EXPECT_EQ(SnapToScaleStep(120 * 100 / 96), 125);
    EXPECT_EQ(SnapToScaleStep(110 * 100 / 96), 100);
    EXPECT_EQ(SnapToScaleStep(350 * 100 / 96), 300);
    const struct {
        UINT dpi;
        int scale;
    } cases[] = {{96, 100}, {144, 150}, {192, 200}};
    for (const auto& c : cases) {
        // Set before the dialog is created, because the scale is taken when its window is
        // initialised.
        velmora::win32::SetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, c.dpi, true}});
        int scale = 0;
        CSize size;
        Dialog dialog(L"LAYOUT:dlg");
        dialog.on_run = [&](Dialog& d) {
            scale = d.GetHostScale();
            size = WindowRect(d.GetHwnd()).Size();
            d.EndDialog(IDOK);
        };
        dialog.DoModal(main);
        EXPECT_EQ(scale, c.scale) << c.dpi;
        // The layout is 200 by 100, so 144 dpi must give 300 by 150.
        EXPECT_EQ(size, CSize(200 * c.scale / 100, 100 * c.scale / 100)) << c.dpi;
    }
    velmora::win32::SetMonitors({});
}

// A hidden owner fails the visibility check in DoModal, and with no owner window registered there
// is nothing to shade. Both runs must still work and return their code.
TEST_F(DialogBase, WithoutAShownOwnerTheDialogRunsUnmaskedOverTheLastOwnerOrTheDesktop) {
    const struct {
        const char* what;
        bool owners;
    } cases[] = {{"hidden owner window", true}, {"no owner windows", false}};
    for (const auto& c : cases) {
        ShowWindow(main, SW_HIDE);
        if (!c.owners) registry.RemoveOwnerWindow(main);
        bool masked = true;
        Dialog dialog(L"LAYOUT:dlg");
        dialog.on_run = [&](Dialog& d) {
            masked = d.GetMaskWindow() != nullptr;
            d.EndDialog(IDOK);
        };
        EXPECT_EQ(dialog.DoModalOnTopWindow(), IDOK) << c.what;
        EXPECT_FALSE(masked) << c.what;
        registry.AddOwnerWindow(main, true);
    }
}

// The new screen size comes from the message itself. On 1920 by 1080 the least size of 400 by 300
// is reached; on 350 by 250 the screen is the limit.
TEST_F(DialogBase, ADisplayChangeGrowsAWindowBelowItsMinimumOnlyUpToTheScreen) {
    const struct {
        int screen_width, screen_height;
        CSize expected;
    } cases[] = {{1920, 1080, CSize(400, 300)}, {350, 250, CSize(350, 250)}};
    for (const auto& c : cases) {
        SDlgBaseWnd window(L"LAYOUT:sized");
        ASSERT_TRUE(window.Create(nullptr, 10, 10, 300, 200)) << ToUtf8(app.kit.app.LastError());
        // The low word carries the width and the high word the height; 32 is the colour depth.
        SendMessageW(window.GetHwnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(c.screen_width, c.screen_height));
        // The corner stays at 10,10 even where the grown window then reaches past the screen, as
        // with 350 plus 10.
        EXPECT_EQ(WindowRect(window.GetHwnd()), CRect(10, 10, 10 + c.expected.cx, 10 + c.expected.cy));
    }
}

}  // namespace
}  // namespace SOUI
