/*
 * Drives real menus through scripted input and checks what TrackPopupMenu returns. Because that
 * call blocks, each script is started first and its steps run while the menu is shown; results are
 * checked after it returns. The expected positions add up the root's padding of 2, item heights of
 * 30 and half an item, 15, to reach a row's middle. The tests cover clicks, keys, sub-menus, event
 * handlers, WM_COMMAND and refused resources.
 */
#include "platform/soui/menu_ex.h"

#include <gtest/gtest.h>

#include "platform/soui/list_box.h"
#include "platform/soui/list_events.h"
#include "platform/soui/menu_ex_item.h"
#include "platform/soui/menu_ex_root.h"
#include "platform/soui/testing/input_script.h"
#include "platform/soui/testing/host_fixture.h"

namespace SOUI {
namespace {

using testing::InputScript;
using testing::KitHostTest;
using testing::ResourceFiles;
using velmora::win32::InjectMouseMove;
using velmora::win32::testing::PumpPending;

// Item 3 is disabled and stands last, so wrapping upwards has something to skip. The plain window
// between the items acts as a separator.
constexpr char kMenu[] = R"(<menuRoot2 itemHeight="30">
    <menuItem2 id="1">打开</menuItem2>
    <menuItem2 id="2" text="最近打开"><menuRoot2 itemHeight="30">
      <menuItem2 id="21">a.dwg</menuItem2><menuItem2 id="22">b.dwg</menuItem2>
    </menuRoot2></menuItem2>
    <window height="1" colorBkgnd="#dddddd"/>
    <menuItem2 id="3" enable="0">保存</menuItem2>
  </menuRoot2>)";

class Menus : public KitHostTest {
protected:
    Menus() : KitHostTest(Files(), L"LAYOUT:owner") {
        EXPECT_TRUE(menu.LoadMenu(L"SMENUEX:menu")) << ToUtf8(kit.app.LastError());
    }
    // Static because the base constructor needs the files before this fixture's own members exist.
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "owner", R"(<SOUI size="300,300"><root/></SOUI>)");
        files.Add("SMENUEX", "menu", kMenu);
        return files;
    }
    // The screen point in the middle of the shown menu's item with `id`.
    POINT ItemCentre(SMenuEx2& shown, int id) {
        // Works only while the menu is shown, as GetMenuRoot is null otherwise. The element's
        // rectangle is relative to its window, hence the conversion to screen coordinates.
        SWindow* item = shown.GetMenuRoot()->FindChildByID(id);
        const CRect r = item->GetWindowRect();
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(item->GetContainer()->GetHwnd(), &p);
        return p;
    }
    SMenuEx2 menu;
};

TEST_F(Menus, AClickedItemIsReturnedAndInsertedItemsTakeTheirPlace) {
    // Position 0 puts the new item above item 1, which moves item 1 down by one height.
    menu.InsertMenu(0, 0, 19, 0, L"全图");
    POINT at{};
    InputScript script;
    // The point is worked out inside the loop, since the elements do not exist before
    // TrackPopupMenu creates them.
    script.Then([&] { at = ItemCentre(menu, 1); }).Then([&] { QueueClick(at); });
    script.Start();
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 40, 50, host.GetHwnd()), 1);
    // Under the inserted item, one item height lower than the menu's top edge and padding.
    EXPECT_EQ(at.y, 50 + 2 + 30 + 15);
    EXPECT_EQ(menu.GetMenuRoot(), nullptr);  // gone once closed
}

TEST_F(Menus, KeysMoveOverEnabledItemsAndEscapeDismisses) {
    int hot = 0;
    InputScript keys;
    // Down lights item 1, the first. Up from index 0 wraps to the last enabled item, which is 2
    // because 3 is disabled.
    keys.Then([] { QueueKey(VK_DOWN); })
        .Then([] { QueueKey(VK_UP); })  // wraps past the disabled last item
        .Then([&] { hot = menu.GetMenuRoot()->GetHotItem()->GetID(); })
        .Then([] { QueueKey(VK_ESCAPE); });
    keys.Start();
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, host.GetHwnd()), 0);
    EXPECT_EQ(hot, 2);

    // The second showing builds new elements without a highlight, so one Down lands on item 1
    // again rather than going on from item 2.
    InputScript enter;
    enter.Then([] { QueueKey(VK_DOWN); }).Then([] { QueueKey(VK_RETURN); });
    enter.Start();
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, host.GetHwnd()), 1);
}

TEST_F(Menus, ASubMenuOpensBesideItsItemAndItsItemsAreChosen) {
    POINT at{};
    std::vector<LONG> right_edges;
    InputScript script;
    script
        .Then([&] {
            // Every item spans the menu, whatever the length of its text.
            for (const int id : {1, 2, 3}) right_edges.push_back(menu.GetMenuRoot()->FindChildByID(id)->GetWindowRect().right);
        })
        .Then([&] { InjectMouseMove(ItemCentre(menu, 2)); })
        .Then([&] {
            // The sub-menu's window is the one under its first item now.
            RECT parent;
            GetWindowRect(menu.GetMenuRoot()->GetContainer()->GetHwnd(), &parent);
            // The sub-menu's top is level with item 2, which is 2 + 30 below the parent's top.
            // Inside it come 2 of padding, 30 for item 21 and 15 to the middle of item 22: 79 in
            // all. The 20 to the right lands inside the sub-menu.
            at = POINT{parent.right + 20, parent.top + 2 + 30 + 2 + 30 + 15};
        })
        .Then([&] { QueueClick(at); });
    script.Start();
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, host.GetHwnd()), 22);
    ASSERT_EQ(right_edges.size(), 3u);
    EXPECT_EQ(right_edges[0], right_edges[1]);
    EXPECT_EQ(right_edges[1], right_edges[2]);
}

// A list in a sub-menu: its selection reaches the menu's event handler, which ends the menu
// with an id made from the row.
TEST_F(Menus, AListInASubMenuTellsTheMenusHandlerWhichRowWasChosen) {
    constexpr char kListMenu[] = R"(<menuRoot2 itemHeight="30">
        <menuItem2 id="2" text="最近打开"><menuRoot2 itemHeight="30">
          <listbox name="item_listbox" size="200,90" itemHeight="30">
            <items><item text="a.dwg"/><item text="b.dwg"/><item text="c.dwg"/></items>
          </listbox>
        </menuRoot2></menuItem2>
      </menuRoot2>)";
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(kListMenu));
    // Replaces the menu the fixture loaded.
    ASSERT_TRUE(menu.LoadMenu(xml.document_element()));
    int rows = -1;
    menu.SetEventHandler([&](EventArgs& args) {
        // Other events come through the same handler, and returning false leaves them untaken.
        if (args.GetID() != EVT_LB_SELCHANGED) return false;
        rows = static_cast<SListBox*>(args.Sender())->GetCount();
        // Packs the row above the low 16 bits and the menu's id into them: row 1 gives 1 * 65536 +
        // 2 = 65538. EndMenu ends the top menu although the list sits in its sub-menu.
        SMenuEx2::EndMenu(static_cast<EventLBSelChanged&>(args).nNewSel * 65536 + 2);
        return true;
    });
    POINT at{};
    InputScript script;
    script.Then([&] { InjectMouseMove(ItemCentre(menu, 2)); })
        .Then([&] {
            RECT parent;
            GetWindowRect(menu.GetMenuRoot()->GetContainer()->GetHwnd(), &parent);
            // Item 2 is the first item here, so only the parent's padding of 2 comes before the
            // sub-menu. Then 2 of padding, the first row's 30 and 15 more reach the second row.
            at = POINT{parent.right + 20, parent.top + 2 + 2 + 30 + 15};  // the second row
        })
        .Then([&] { QueueClick(at); });
    script.Start();
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, host.GetHwnd()), 1 * 65536 + 2);
    EXPECT_EQ(rows, 3);
}

TEST_F(Menus, EndMenuEndsTheRunningMenuWithItsId) {
    InputScript script;
    // The id 131074 needs more than 16 bits; with TPM_RETURNCMD it comes back whole as an int.
    script.Then([] { SMenuEx2::EndMenu(2 * 65536 + 2); });
    script.Start();
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, host.GetHwnd()), 2 * 65536 + 2);
}

TEST_F(Menus, WithoutReturnCmdTheChoiceGoesToTheOwnerAsACommand) {
    // Records each command and still passes the message on to the host window.
    class CommandOwner : public SHostWnd {
    public:
        using SHostWnd::SHostWnd;
        BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
            if (message == WM_COMMAND) commands.push_back(static_cast<int>(wparam));
            return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
        }
        std::vector<int> commands;
    } commands{L"LAYOUT:owner"};
    ASSERT_TRUE(commands.Create(nullptr));
    InputScript script;
    script.Then([] { SMenuEx2::EndMenu(1); });
    script.Start();
    // Without TPM_RETURNCMD the result 1 means that something was chosen; it is not the id, though
    // here both are 1.
    EXPECT_EQ(menu.TrackPopupMenu(0, 0, 0, commands.GetHwnd()), 1);
    // The command is posted, not sent, so it arrives only once the queue is pumped.
    PumpPending();
    EXPECT_EQ(commands.commands, std::vector<int>{1});
}

TEST_F(Menus, AResourceThatIsNotAMenuIsRefused) {
    SMenuEx2 other;
    // The resource loads, but its root element is SOUI, so the check on the root's name refuses
    // it. No XML is stored, and TrackPopupMenu returns 0 at once instead of waiting.
    EXPECT_FALSE(other.LoadMenu(L"LAYOUT:owner"));
    EXPECT_NE(kit.app.LastError().find(L"menuRoot2"), std::wstring::npos);
    EXPECT_EQ(other.TrackPopupMenu(TPM_RETURNCMD, 0, 0, host.GetHwnd()), 0);
}

}  // namespace
}  // namespace SOUI
