/*
 * Runs modal dialogs and checks the code DoModal returns for each way of ending. As DoModal
 * blocks, a test hands its actions over in on_init beforehand; they run from a posted message once
 * the dialog's loop turns, and DoModal returns when one of them has ended the dialog.
 */
#include "platform/soui/host_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace SOUI {
namespace {

using testing::KitApp;
using testing::ResourceFiles;

// There is no child with the cancel id 2, so Esc falls to the close child. The id 3 is one that
// OnFireEvent does not treat as an end code.
constexpr char kDialog[] = R"(<SOUI size="200,100"><root>
    <window name="btn_ok" id="1" pos="0,0,50,50"/>
    <window name="btn_close" id="8" pos="50,0,100,50"/>
    <window name="other" id="3" pos="100,0,150,50"/>
  </root></SOUI>)";

constexpr char kCloseOnly[] = R"(<SOUI size="100,50"><root>
    <window name="btn_close" id="8" pos="0,0,50,50"/>
  </root></SOUI>)";

// A dialog that runs a script of steps once its window exists.
class ScriptedDialog : public SHostDialog {
public:
    using SHostDialog::SHostDialog;
    // Must be set before DoModal; when it is empty, no step is posted.
    std::function<void(ScriptedDialog&)> on_init;
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == WM_INITDIALOG && on_init) {
            // Steps run from the dialog's own loop, like user input would.
            PostMessageW(hwnd, WM_USER + 50, 0, 0);
        }
        if (message == WM_USER + 50) {
            on_init(*this);
            return TRUE;
        }
        return SHostDialog::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }
    // Posts without waiting, so the click is handled only after the current step has returned to
    // the loop.
    void Click(int x, int y) {
        PostMessageW(GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
};

class Dialogs : public ::testing::Test {
protected:
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "dlg", kDialog);
        files.Add("LAYOUT", "close_only", kCloseOnly);
        return files;
    }
    KitApp kit{Files()};
};

TEST_F(Dialogs, EndCodesComeFromButtonsCloseAndDestruction) {
    const struct {
        const char* what;
        std::function<void(ScriptedDialog&)> step;
        // Here 0 is a marker, not an end code: the loop below then ends the dialog with 77 and
        // expects that.
        INT_PTR expected;
    } cases[] = {
        {"ok button", [](ScriptedDialog& d) { d.Click(10, 10); }, IDOK},
        {"close button", [](ScriptedDialog& d) { d.Click(60, 10); }, IDCLOSE},
        {"WM_CLOSE", [](ScriptedDialog& d) { PostMessageW(d.GetHwnd(), WM_CLOSE, 0, 0); }, IDCANCEL},
        {"destroyed", [](ScriptedDialog& d) { DestroyWindow(d.GetHwnd()); }, IDCLOSE},
        {"first code stands",
         [](ScriptedDialog& d) {
             // The 5 is stored first; neither the 6 nor the IDOK of the posted click may replace
             // it.
             d.EndDialog(5);
             d.EndDialog(6);
             d.Click(10, 10);
         },
         5},
        {"other ids do not end it", [](ScriptedDialog& d) { d.Click(110, 10); }, 0},
    };
    for (const auto& c : cases) {
        ScriptedDialog dialog(L"LAYOUT:dlg");
        bool clicked_other = false;
        dialog.on_init = [&](ScriptedDialog& d) {
            c.step(d);
            if (c.expected == 0) {
                clicked_other = true;
                // Still running after the click; end it from here.
                d.EndDialog(77);
            }
        };
        // Blocks until the dialog has ended, so the locals that on_init captures by reference are
        // still alive when it runs.
        const INT_PTR code = dialog.DoModal();
        EXPECT_EQ(code, c.expected == 0 ? 77 : c.expected) << c.what;
        // However the dialog ended, no window may be left behind.
        EXPECT_EQ(dialog.GetHwnd(), nullptr) << c.what;
        if (c.expected == 0) {
            EXPECT_TRUE(clicked_other);
        }
    }
}

TEST_F(Dialogs, EscapeAndEnterEndWithTheChildrenTheDialogHas) {
    // Esc gives IDCLOSE in both layouts, as neither has a live cancel child; Enter needs the OK
    // child, which only dlg has.
    const struct {
        const wchar_t* layout;
        int key;
        INT_PTR expected;
    } cases[] = {{L"dlg", VK_RETURN, IDOK}, {L"dlg", VK_ESCAPE, IDCLOSE}, {L"close_only", VK_ESCAPE, IDCLOSE}};
    for (const auto& c : cases) {
        ScriptedDialog dialog(c.layout);
        dialog.on_init = [&](ScriptedDialog& d) {
            SetFocus(d.GetHwnd());
            PostMessageW(d.GetHwnd(), WM_KEYDOWN, c.key, 0);
        };
        EXPECT_EQ(dialog.DoModal(), c.expected) << ToUtf8(c.layout) << " " << c.key;
    }
}

TEST_F(Dialogs, TheOwnerIsDisabledWhileNestedDialogsRunAndEachKeepsItsCode) {
    // Passed by address, so it has to outlive the owner window destroyed at the end.
    velmora::win32::testing::Procedure owner_proc = [](HWND hwnd, UINT m, WPARAM w, LPARAM l) {
        return DefWindowProcW(hwnd, m, w, l);
    };
    HWND owner = velmora::win32::testing::CreateTestWindow(&owner_proc, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Both flags start at the value the test refuses, so a step that never ran would fail it.
    bool owner_enabled_inside = true;
    bool outer_enabled_inside_inner = true;
    INT_PTR inner_code = 0;
    ScriptedDialog outer(L"dlg");
    outer.on_init = [&](ScriptedDialog& o) {
        owner_enabled_inside = IsWindowEnabled(owner);
        ScriptedDialog inner(L"close_only");
        inner.on_init = [&](ScriptedDialog& i) {
            outer_enabled_inside_inner = IsWindowEnabled(o.GetHwnd());
            // The outer dialog's end arrives while the inner one runs; it waits its turn.
            o.EndDialog(IDOK);
            i.Click(10, 10);
        };
        // Nests a second loop inside the outer dialog's step. The outer dialog receives IDOK
        // during this call, but its own DoModal cannot return until the inner one has finished and
        // enabled it again.
        inner_code = inner.DoModal(o.GetHwnd());
        EXPECT_TRUE(IsWindowEnabled(o.GetHwnd()));
    };
    EXPECT_EQ(outer.DoModal(owner), IDOK);
    EXPECT_EQ(inner_code, IDCLOSE);
    EXPECT_FALSE(owner_enabled_inside);
    EXPECT_FALSE(outer_enabled_inside_inner);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST_F(Dialogs, AMissingLayoutFailsTheRun) {
    // Creation fails before any loop starts, so -1 comes back at once and the error names the
    // layout.
    SHostDialog dialog(L"LAYOUT:absent");
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_NE(kit.app.LastError().find(L"LAYOUT:absent"), std::wstring::npos);
}

}  // namespace
}  // namespace SOUI
