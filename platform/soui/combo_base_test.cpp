/*
 * Drives a combo box in a real host window and checks its selection, its events and the place of
 * its pop-up. DropDown blocks in a nested loop, so a test queues its input in an InputScript and
 * starts it before the call; the steps then run while the list is open. The fixture records the
 * selection events, which shows both that a change was announced and that it was announced once.
 */
#include "platform/soui/combo_base.h"

#include <gtest/gtest.h>

#include "platform/soui/list_events.h"
#include "platform/soui/testing/input_script.h"
#include "platform/soui/testing/host_fixture.h"
#include "platform/win32/monitor.h"

namespace SOUI {
namespace {

using testing::InputScript;
using testing::KitHostTest;
using testing::ResourceFiles;
using velmora::win32::testing::PumpPending;

// "curSel" stands on the combo and so is read before the items exist, which puts the deferred
// selection to use. The row height of 20 is what the expected rectangles count on.
constexpr char kLayout[] = R"(<SOUI size="300,300"><root>
    <combobox name="cb" pos="10,10,@150,@24" curSel="1">
      <liststyle itemHeight="20"/>
      <items><item text="PDF"/><item text="PNG" data="7"/><item text="图片"/></items>
    </combobox>
  </root></SOUI>)";

class Combos : public KitHostTest {
protected:
    Combos() : KitHostTest(Files(), L"LAYOUT:main", 100, 100) {
        // Subscribed after the base class has built the layout, so the first selection is not
        // among the recorded changes.
        Combo().GetEventSet().Subscribe(EVT_CB_SELCHANGE, [this](EventArgs& args) {
            changes.push_back(static_cast<EventCBSelChange&>(args).nCurSel);
            return true;
        });
    }
    // Static because its result is passed to the base constructor, before this object's own
    // members exist.
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "main", kLayout);
        return files;
    }
    SComboBase& Combo() { return *host.FindChildByName2<SComboBase>(L"cb"); }
    // The pop-up's rectangle on the screen while it is open.
    CRect PopUp() {
        RECT r{};
        // While the list is down its container is the pop-up, not the combo's host, so this must
        // be called from a script step.
        GetWindowRect(Combo().GetListBox()->GetContainer()->GetHwnd(), &r);
        return r;
    }

    std::vector<int> changes;
};

TEST_F(Combos, ItemsAndTheFirstSelectionComeFromTheLayout) {
    EXPECT_EQ(Combo().GetCount(), 3);
    EXPECT_EQ(Combo().GetCurSel(), 1);
    EXPECT_EQ(Combo().GetLBText(2), L"图片");
    EXPECT_EQ(Combo().GetListBox()->GetItemData(1), 7);
    // The refused index leaves no trace in changes, which holds just the 0 from the next call.
    EXPECT_FALSE(Combo().SetCurSel(3));
    EXPECT_TRUE(Combo().SetCurSel(0));
    EXPECT_EQ(changes, std::vector<int>{0});
}

TEST_F(Combos, ClickingAnItemInTheDropDownChoosesItAndCloses) {
    CRect shown;
    InputScript script;
    // Aims into the third row: 1 for the margin, two rows of 20, then 5 pixels further. The
    // position is worked out in a later step because shown is filled only once the pop-up is open.
    script.Then([&] { shown = PopUp(); }).Then([&] { QueueClick(POINT{shown.left + 20, shown.top + 1 + 2 * 20 + 5}); });
    script.Start();
    const int code = Combo().DropDown();
    EXPECT_EQ(code, IDOK);
    // Under the combo (host at 100,100; combo at 10,10, 24 high), as wide, three rows tall.
    EXPECT_EQ(shown, CRect(110, 134, 260, 134 + 3 * 20 + 2));
    EXPECT_FALSE(Combo().IsDropdown());
    EXPECT_EQ(Combo().GetCurSel(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
    // The list is back with the combo.
    EXPECT_EQ(Combo().GetListBox()->GetContainer(), nullptr);
}

TEST_F(Combos, ThePopUpStaysInsideTheWorkAreaOfTheCombosMonitor) {
    // Two monitors side by side; a panel takes the bottom 40 pixels of the first.
    velmora::win32::SetMonitors({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}, 96, true},
                                 {RECT{800, 0, 1600, 600}, RECT{800, 0, 1600, 600}, 96, false}});
    const struct {
        int host_x, host_y;
        CRect expected;  // three rows of 20 and the border: 62 high
    } cases[] = {
        {100, 100, CRect(110, 134, 260, 196)},    // room below
        {100, 490, CRect(110, 438, 260, 500)},    // the panel would hide it: above
        {700, 100, CRect(650, 134, 800, 196)},    // the first monitor's right edge holds it
        {900, 490, CRect(910, 524, 1060, 586)},   // the second monitor has no panel: below
    };
    // In the third case the combo starts at 710 and is 150 wide, so it would end at 860; the left
    // edge moves back to 800 - 150 = 650. The pop-up is closed with Esc each time, so the next
    // position starts from a closed combo.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.host_x) + "," + std::to_string(c.host_y));
        SetWindowPos(host.GetHwnd(), nullptr, c.host_x, c.host_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        CRect shown;
        InputScript script;
        script.Then([&] { shown = PopUp(); }).Then([] { QueueKey(VK_ESCAPE); });
        script.Start();
        Combo().DropDown();
        EXPECT_EQ(shown, c.expected);
    }
    // Undoes the monitor setup so that it does not carry over into later tests.
    velmora::win32::SetMonitors({});
}

TEST_F(Combos, ArrowsMoveTheChoiceWhileOpenAndEnterCloses) {
    InputScript script;
    // Down moves from item 1 to 2 and raises the event while the list is still open; Enter then
    // closes it without raising a second one.
    script.Then([] { QueueKey(VK_DOWN); }).Then([] { QueueKey(VK_RETURN); });
    script.Start();
    EXPECT_EQ(Combo().DropDown(), IDOK);
    EXPECT_EQ(Combo().GetCurSel(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(Combos, EscapeOrAPressOutsideClosesWithoutChoosing) {
    InputScript esc;
    esc.Then([] { QueueKey(VK_ESCAPE); });
    esc.Start();
    EXPECT_EQ(Combo().DropDown(), IDCANCEL);

    RECT host_rect;
    GetWindowRect(host.GetHwnd(), &host_rect);
    InputScript outside;
    // With the host at 100,100 this is 350,380: inside the host window, but clear of the combo and
    // of the pop-up, which ends at 260,196.
    outside.Then([&] { QueueClick(POINT{host_rect.left + 250, host_rect.top + 280}); });
    outside.Start();
    EXPECT_EQ(Combo().DropDown(), IDCANCEL);
    EXPECT_EQ(Combo().GetCurSel(), 1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(Combos, APressOnTheComboDropsItDownAndTheArrowsStepWhenClosed) {
    InputScript script;
    bool open = false;
    script.Then([&] { open = Combo().IsDropdown(); }).Then([] { QueueKey(VK_ESCAPE); });
    // Posted rather than called, as handling the press blocks until the pop-up closes. The script
    // has to be started before PumpPending delivers it. The point 40,20 lies in the combo, which
    // covers 10,10 to 160,34.
    PostMessageW(host.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 20));
    script.Start();
    PumpPending();
    EXPECT_TRUE(open);
    Combo().SetFocus();
    Key(VK_DOWN);
    EXPECT_EQ(Combo().GetCurSel(), 2);
    Key(VK_DOWN);  // already the last
    EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(Combos, AListStyleOfAnotherClassIsRefused) {
    // The combo itself is still created; the refusal shows only in the application's last error.
    const SWindow* made = host.CreateChildren(L"<combobox><liststyle wndclass='window'/></combobox>");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(kit.app.LastError().find(L"listbox"), std::wstring::npos);
}

}  // namespace
}  // namespace SOUI
