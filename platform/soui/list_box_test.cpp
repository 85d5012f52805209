/*
 * Drives a list box in a real host with posted mouse and key messages and with direct calls. The
 * fixture fills it with twelve rows of 20 pixels in a host 100 high, so it has to scroll, and
 * records each selection event as a pair of old and new index for the tests to compare.
 */
#include "platform/soui/list_box.h"

#include <gtest/gtest.h>

#include "platform/soui/list_events.h"
#include "platform/soui/testing/host_fixture.h"

namespace SOUI {
namespace {

using testing::KitHostTest;
using testing::ResourceFiles;

constexpr char kLayout[] = R"(<SOUI size="200,100"><root>
    <listbox name="lb" pos="0,0,-0,-0" itemHeight="20" sbWid="8"/>
  </root></SOUI>)";

class ListBoxes : public KitHostTest {
protected:
    ListBoxes() : KitHostTest(Files(), L"LAYOUT:main") {
        // The data is 100 plus the row number, so an item can be recognised after its index has
        // changed.
        for (int i = 0; i < 12; ++i) List().AddString(L"第 " + std::to_wstring(i) + L" 行", -1, 100 + i);
        host.UpdateLayout();
        List().GetEventSet().Subscribe(EVT_LB_SELCHANGED, [this](EventArgs& args) {
            const auto& e = static_cast<EventLBSelChanged&>(args);
            changes.emplace_back(e.nOldSel, e.nNewSel);
            return true;
        });
    }
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "main", kLayout);
        return files;
    }
    SListBox& List() { return *host.FindChildByName2<SListBox>(L"lb"); }
    std::vector<std::pair<int, int>> changes;
};

TEST_F(ListBoxes, APressSelectsTheRowUnderItAndTheKeysMoveOnScrolling) {
    EXPECT_TRUE(List().HasScrollBar(true));
    // 45 pixels down is inside row 2, which spans 40..60.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 30, 45);
    Post(WM_LBUTTONUP, 0, 30, 45);
    EXPECT_EQ(List().GetCurSel(), 2);
    EXPECT_TRUE(List().IsFocused());
    Key(VK_END);
    EXPECT_EQ(List().GetCurSel(), 11);
    EXPECT_EQ(List().GetScrollPos(true), 12 * 20 - 100);
    Key(VK_HOME);
    Key(VK_UP);  // already the first
    // Up on the first row selects what is selected already, so it adds no fourth pair.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{-1, 2}, {2, 11}, {11, 0}}));
    EXPECT_EQ(List().GetScrollPos(true), 0);
}

TEST_F(ListBoxes, DeletingAndInsertingKeepTheSelectionOnItsItem) {
    List().SetCurSel(5);
    List().InsertString(0, L"new");
    EXPECT_EQ(List().GetCurSel(), 6);
    List().DeleteString(0);
    EXPECT_EQ(List().GetCurSel(), 5);
    EXPECT_EQ(List().GetItemData(5), 105);
    List().DeleteString(5);
    EXPECT_EQ(List().GetCurSel(), -1);
    EXPECT_FALSE(List().SetCurSel(11));  // eleven items are left
    // These calls left out the notify argument, so no event was raised.
    EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace SOUI
