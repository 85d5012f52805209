/*
 * Checks when editing starts and ends, by focus, by key, by an outside press and by destruction.
 * Most tests call the edit and its host directly through a shared fixture that records each state
 * event. The dialog test sends real mouse input instead, because it is about which loop the edit
 * listens to.
 */
#include "ui/controls/edit_ex.h"

#include <gtest/gtest.h>

#include "platform/soui/application.h"
#include "platform/soui/host_dialog.h"
#include "platform/soui/testing/input_script.h"
#include "ui/controls/testing/controls_host.h"

namespace SOUI {
namespace {

class EditEx : public ::testing::Test {
protected:
    // Runs after the members below have been initialised, so the layout's edits exist by now. Both
    // write to one list, which therefore shows the order of events across them.
    EditEx() {
        for (const wchar_t* name : {L"name", L"plain"}) {
            ui.Get(name).GetEventSet().Subscribe(EVT_EDIT_STATE_CHANGED, [this, name](EventArgs& args) {
                changes.emplace_back(name, static_cast<SEvtEditStateChanged&>(args).bEditing);
                return true;
            });
        }
    }
    SCtrlEditEx& Edit(const wchar_t* name = L"name") { return ui.Get<SCtrlEditEx>(name); }
    // VK_F1 + 1 is F2, the key in the layout. Asking is not neutral: if the edit holds the key, it
    // takes it and stops editing.
    bool AccelTaken() { return ui.host.GetAcceleratorMgr().Process(SAccelerator((VK_F1 + 1), SAccelerator::kCtrl)); }
    // Hands the press straight to the filter of the edit called name, without a loop. The point is
    // in the host's client coordinates.
    void PressAt(int x, int y) {
        MSG msg{};
        msg.hwnd = ui.host.GetHwnd();
        msg.message = WM_LBUTTONDOWN;
        msg.wParam = MK_LBUTTON;
        msg.lParam = MAKELPARAM(x, y);
        Edit().PreTranslateMessage(&msg);
    }

    testing::ControlsHost ui{R"(<SOUI size="300,100"><root>
        <edit2 name="name" pos="10,10,200,34" accel="ctrl+f2"/>
        <edit2 name="plain" pos="10,50,200,74"/>
      </root></SOUI>)"};
    std::vector<std::pair<std::wstring, bool>> changes;
};

TEST_F(EditEx, EditingRunsFromFocusToFocusLossAndHoldsTheAcceleratorMeanwhile) {
    EXPECT_FALSE(AccelTaken());
    Edit().SetFocus();
    EXPECT_TRUE(Edit().IsEditing());
    EXPECT_TRUE(Edit().IsChecked());
    PressAt(50, 20);  // inside: still editing
    EXPECT_TRUE(Edit().IsEditing());
    // This press of the key is also what ends editing, so the same question two lines down gets
    // no.
    EXPECT_TRUE(AccelTaken());
    EXPECT_FALSE(Edit().IsEditing());
    EXPECT_FALSE(AccelTaken());

    Edit().SetFocus();
    // The edit reaches from 10 to 200 across and from 10 to 34 down, so 250,90 misses it both
    // ways.
    PressAt(250, 90);  // outside
    EXPECT_FALSE(Edit().IsEditing());
    Edit(L"plain").SetFocus();
    Edit(L"plain").KillFocus();
    EXPECT_EQ(changes, (std::vector<std::pair<std::wstring, bool>>{{L"name", true},
                                                                   {L"name", false},
                                                                   {L"name", true},
                                                                   {L"name", false},
                                                                   {L"plain", true},
                                                                   {L"plain", false}}));
}

TEST(EditExInADialog, APressOutsideEndsEditingInsideTheDialogsOwnLoop) {
    testing::ResourceFiles files;
    files.Add("LAYOUT", "dlg", R"(<SOUI size="300,120"><root>
        <edit2 name="length" pos="10,10,200,34"/>
        <window name="hint" pos="10,60,290,110" text="outside the edit"/>
      </root></SOUI>)");
    testing::ControlsHost ui(R"(<SOUI size="100,100"><root/></SOUI>)", files);
    SHostDialog dialog(L"LAYOUT:dlg");
    // Both flags start at the opposite of what is expected, so a script step that did not run
    // fails the test.
    bool editing_after_focus = false;
    bool editing_after_press = true;
    // DoModal does not return until the dialog ends, so the steps are queued beforehand and run
    // inside the dialog's loop. The second one reads the state after the injected press and then
    // closes the dialog.
    testing::InputScript script;
    script
        .Then([&] {
            dialog.FindChildByName2<SCtrlEditEx>(L"length")->SetFocus();
            editing_after_focus = dialog.FindChildByName2<SCtrlEditEx>(L"length")->IsEditing();
            RECT at;
            GetWindowRect(dialog.GetHwnd(), &at);
            // 150,80 lies inside the hint and below the edit, which ends at 34.
            const POINT hint{at.left + 150, at.top + 80};
            velmora::win32::InjectMouseMove(hint);
            velmora::win32::InjectMouseButton(velmora::win32::MouseButton::kLeft, true, hint);
            velmora::win32::InjectMouseButton(velmora::win32::MouseButton::kLeft, false, hint);
        })
        .Then([&] {
            editing_after_press = dialog.FindChildByName2<SCtrlEditEx>(L"length")->IsEditing();
            dialog.EndDialog(IDOK);
        });
    script.Start();
    EXPECT_EQ(dialog.DoModal(ui.host.GetHwnd()), IDOK);
    EXPECT_TRUE(editing_after_focus);
    EXPECT_FALSE(editing_after_press);
}

TEST_F(EditEx, ANewAcceleratorWhileEditingMovesTheRegistration) {
    Edit().SetFocus();
    Edit().SetAttribute(L"accel", L"ctrl+f3");
    // The old key has to be refused first: had it been taken, it would have ended editing and the
    // new key would not be registered any more.
    EXPECT_FALSE(AccelTaken());
    EXPECT_TRUE(ui.host.GetAcceleratorMgr().Process(SAccelerator((VK_F1 + 2), SAccelerator::kCtrl)));
    EXPECT_FALSE(Edit().IsEditing());
}

TEST_F(EditEx, DestroyedWhileEditingLeavesNoAcceleratorBehind) {
    Edit().SetFocus();
    // The edit still has the focus here, so its registration has to be undone on the way out.
    ui.host.DestroyChild(&Edit());
    EXPECT_FALSE(AccelTaken());
}

TEST(EditExCue, ADisabledCueTakesSeventyPercentOfItsAlpha) {
    EXPECT_EQ(SCtrlEditEx::DimmedCueColor(0xFFCCCCCC), 0xB2CCCCCCu);
}

}  // namespace
}  // namespace SOUI
