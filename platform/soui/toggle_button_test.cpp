/*
 * Drives check boxes and radio boxes through a hosted layout, using clicks, keys and attributes.
 * The fixture logs the names of elements that raise a command, and Checked() joins the names of
 * the checked radios in a fixed order, so one string compares three radio groups at once.
 */
#include "platform/soui/toggle_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/soui/check_box.h"
#include "platform/soui/radio_box.h"
#include "platform/soui/testing/control_host.h"

namespace SOUI {
namespace {

using testing::ControlHost;

// Radios a, b, c in one parent; x and y a second group named inside the same parent; p and q
// under another parent.
constexpr char kChoices[] = R"(<SOUI size="400,200"><root>
    <check name="agree" pos="0,0,150,20" text="同意条款"/>
    <window pos="0,30,400,60">
      <radio name="a" pos="0,0,60,20" text="甲" checked="1"/>
      <radio name="b" pos="60,0,120,20" text="乙"/>
      <radio name="c" pos="120,0,180,20" text="丙"/>
      <radio name="x" pos="200,0,260,20" text="X" checked="1" group="size"/>
      <radio name="y" pos="260,0,320,20" text="Y" group="size"/>
    </window>
    <window pos="0,70,400,100">
      <radio name="p" pos="0,0,60,20" text="P" checked="1"/>
      <radio name="q" pos="60,0,120,20" text="Q"/>
    </window>
  </root></SOUI>)";

class Choices : public ::testing::Test {
protected:
    Choices() : ui(kChoices) {
        // The radios p and q are not subscribed, so their commands would not show up in the log.
        for (const wchar_t* name : {L"agree", L"a", L"b", L"c", L"x", L"y"}) {
            ui.Get(name).GetEventSet().Subscribe(EVT_CMD, [this, name](EventArgs&) {
                commands.push_back(name);
                return true;
            });
        }
    }
    std::wstring Checked() {
        std::wstring names;
        for (const wchar_t* name : {L"a", L"b", L"c", L"x", L"y", L"p", L"q"}) {
            if (ui.Get(name).IsChecked()) names += name;
        }
        return names;
    }
    ControlHost ui;
    std::vector<std::wstring> commands;
};

TEST_F(Choices, ACheckBoxTurnsOnAndOffByClickAndSpaceBar) {
    SWindow& agree = ui.Get(L"agree");
    EXPECT_FALSE(agree.IsChecked());
    ui.Click(100, 10);  // on the text
    EXPECT_TRUE(agree.IsChecked());
    ui.Press(VK_SPACE);
    EXPECT_FALSE(agree.IsChecked());
    EXPECT_EQ(commands, (std::vector<std::wstring>{L"agree", L"agree"}));
    agree.SetAttribute(L"checked", L"1");
    EXPECT_TRUE(agree.IsChecked());
}

TEST_F(Choices, CheckingARadioUnchecksOnlyTheOthersOfItsGroup) {
    EXPECT_EQ(Checked(), L"axp");
    // Host coordinates: the radios' parent starts at y 30 and b spans x 60 to 120, so (90, 40)
    // falls inside b.
    ui.Click(90, 40);
    EXPECT_EQ(Checked(), L"bxp");
    ui.Click(290, 40);
    EXPECT_EQ(Checked(), L"byp");
    ui.Click(290, 40);  // the checked one stays checked
    EXPECT_EQ(Checked(), L"byp");
    ui.Get(L"c").SetCheck(true);  // from code as well
    EXPECT_EQ(Checked(), L"cyp");
    ui.Get(L"q").SetAttribute(L"checked", L"1");
    EXPECT_EQ(Checked(), L"cyq");
    // The second click on y raises a command although the check did not move, while SetCheck on c
    // raises none.
    EXPECT_EQ(commands, (std::vector<std::wstring>{L"b", L"y", L"y"}));
    EXPECT_EQ(ui.Get<SRadioBox>(L"x").GroupMembers().size(), 2u);
}

TEST_F(Choices, ArrowKeysMoveTheCheckThroughTheGroupPastDisabledChoices) {
    ui.Click(30, 40);
    ui.Get(L"b").EnableWindow(false);
    // Focus is on a after the click; with b disabled, the next choice to the right is c.
    ui.Press(VK_RIGHT);
    EXPECT_EQ(Checked(), L"cxp");
    EXPECT_TRUE(ui.Get(L"c").IsFocused());
    ui.Press(VK_DOWN);  // wraps around to the first
    EXPECT_EQ(Checked(), L"axp");
    ui.Press(VK_LEFT);
    EXPECT_EQ(Checked(), L"cxp");
    // Moving the check by key raises the command of the newly checked radio, just as a click does.
    EXPECT_EQ(commands, (std::vector<std::wstring>{L"a", L"c", L"a", L"c"}));
}

}  // namespace
}  // namespace SOUI
