// The helpers over kit elements, on a real host: combo choice, drop targets over a tree, list
// scrolling and quiet edits.

#include <gtest/gtest.h>

#include "platform/soui/combo_base.h"
#include "platform/soui/list_events.h"
#include "platform/soui/lv_adapter.h"
#include "platform/soui/mc_list_view.h"
#include "platform/soui/rich_edit.h"
#include "platform/soui/testing/host_fixture.h"
#include "platform/win32/testing/recording_drop_target.h"
#include "ui/helpers/combo_helpers.h"
#include "ui/helpers/window_helpers.h"

namespace {

using SOUI::testing::ResourceFiles;

constexpr char kLayout[] = R"(<SOUI size="400,300"><root>
    <combobox name="cb" pos="10,10,@150,@24" curSel="0">
      <items><item text="PDF" data="3"/><item text="PNG" data="7"/><item text="图片" data="7"/></items>
    </combobox>
    <edit name="ed" pos="170,10,@150,@24"/>
    <window name="drop" pos="10,40,@100,@50"><window name="inner" pos="0,0,@50,@50"><text name="leaf"/></window>
      <text name="side"/></window>
    <text name="outside" pos="120,40,@20,@20"/>
    <mclistview name="lv" pos="0,100,-0,@200" headerHeight="20">
      <header><items><item width="200">名称</item></items></header>
      <template itemHeight="30"><window name="col"/></template>
    </mclistview>
  </root></SOUI>)";

class Rows : public SOUI::SMcAdapterBase {
public:
    int getCount() override { return 50; }
    void getView(int, SOUI::SWindow*, pugi::xml_node) override {}
    std::wstring GetColumnName(int) const override { return L"col"; }
};

class KitHelpers : public SOUI::testing::KitHostTest {
protected:
    KitHelpers() : KitHostTest(Files(), L"LAYOUT:main") {
        EXPECT_TRUE(List().SetAdapter(std::make_shared<Rows>()));
        host.UpdateLayout();
        Combo().GetEventSet().Subscribe(SOUI::EVT_CB_SELCHANGE, [this](SOUI::EventArgs&) {
            ++combo_changes;
            return true;
        });
    }
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "main", kLayout);
        return files;
    }
    SOUI::SComboBase& Combo() { return *host.FindChildByName2<SOUI::SComboBase>(L"cb"); }
    SOUI::SMCListView& List() { return *host.FindChildByName2<SOUI::SMCListView>(L"lv"); }
    SOUI::SRichEdit& Edit() { return *host.FindChildByName2<SOUI::SRichEdit>(L"ed"); }
    int combo_changes = 0;
};

TEST_F(KitHelpers, CombosChooseTheFirstItemByExactTextOrByData) {
    const struct {
        const wchar_t* text;
        int result, selection;
    } by_text[] = {{L"PNG", 1, 1}, {L"图片", 1, 2}, {L"png", 0, 2}, {L"", 0, 2}};
    for (const auto& c : by_text) {
        EXPECT_EQ(SelectComboItemByText(&Combo(), c.text), c.result) << SOUI::ToUtf8(c.text);
        EXPECT_EQ(Combo().GetCurSel(), c.selection) << SOUI::ToUtf8(c.text);
    }
    EXPECT_EQ(SelectComboItemByText(nullptr, L"PNG"), 0);

    // Two items hold 7: the first wins. No item holds 5: nothing changes.
    EXPECT_EQ(SelectComboItemByData(&Combo(), 7, false), 1);
    EXPECT_EQ(Combo().GetCurSel(), 1);
    EXPECT_EQ(Combo().GetWindowText(), L"");
    EXPECT_EQ(SelectComboItemByData(&Combo(), 3, true), 1);
    EXPECT_EQ(Combo().GetWindowText(), L"PDF");
    const int changes = combo_changes;
    EXPECT_EQ(SelectComboItemByData(&Combo(), 5, true), 0);
    EXPECT_EQ(Combo().GetCurSel(), 0);
    EXPECT_EQ(combo_changes, changes);
    EXPECT_EQ(SelectComboItemByData(nullptr, 3, true), 0);
}

TEST_F(KitHelpers, ADropTargetIsRegisteredForEveryElementOfTheTreeAndNoOther) {
    auto* target = new velmora::win32::testing::RecordingDropTarget;
    const auto references = [target] {
        const ULONG count = target->AddRef();
        target->Release();
        return count - 1;
    };
    EXPECT_TRUE(RegisterDropTargetRecursive(host.FindChildByName(L"drop"), target));
    // drop, inner, leaf and side; each registration holds its own reference
    EXPECT_EQ(references(), 5u);
    EXPECT_TRUE(host.RevokeDragDrop(host.FindChildByName(L"leaf")));
    EXPECT_TRUE(host.RevokeDragDrop(host.FindChildByName(L"inner")));
    EXPECT_FALSE(host.RevokeDragDrop(host.FindChildByName(L"outside")));
    EXPECT_EQ(references(), 3u);
    EXPECT_FALSE(RegisterDropTargetRecursive(nullptr, target));
    host.DestroyWindow();
    target->Release();
}

TEST_F(KitHelpers, ARowOutOfViewIsScrolledToTheTopOrJustIntoView) {
    // 180 pixels of rows below the 20-pixel header; rows are 30 high.
    const struct {
        int row;
        bool keep_at_top;
        int from, expected;
    } cases[] = {
        {2, false, 0, 0},                         // in view: nothing moves
        {10, true, 0, 300},                       // to the top
        {10, false, 0, 150},                      // its bottom at the bottom edge
        {1, false, 300, 0},                       // above the view: as far as there is
        {1, true, 300, 30},  {6, false, 30, 30},  // just in view at the bottom edge
    };
    for (const auto& c : cases) {
        List().SetScrollPos(true, c.from, false);
        ASSERT_EQ(List().GetScrollPos(true), c.from);
        EXPECT_TRUE(EnsureListItemVisible(&List(), c.row, true, c.keep_at_top));
        EXPECT_EQ(List().GetScrollPos(true), c.expected) << "row " << c.row << " from " << c.from;
    }
    EXPECT_FALSE(EnsureListItemVisible(&List(), -1, true, true));
    EXPECT_FALSE(EnsureListItemVisible(nullptr, 1, true, true));
}

TEST_F(KitHelpers, QuietEditsRaiseNoEventAndAFocusedEditKeepsItsSelection) {
    int changes = 0;
    Edit().GetEventSet().Subscribe(SOUI::EVT_RE_NOTIFY, [&](SOUI::EventArgs&) {
        ++changes;
        return true;
    });
    SetEditTextQuietly(&Edit(), L"第一稿");
    EXPECT_EQ(Edit().GetWindowText(), L"第一稿");
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(Edit().GetEventSet().IsMuted());

    Edit().SetFocus();
    Edit().SetSel(1, 2);
    SetEditTextQuietly(&Edit(), L"plan-b");
    long start = -1, end = -1;
    Edit().GetSel(&start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(1L, 2L));
    // a caret at the start selects the whole new text
    Edit().SetSel(0, 0);
    SetEditTextQuietly(&Edit(), L"终稿.dwg");
    Edit().GetSel(&start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0L, 6L));
    EXPECT_EQ(changes, 0);
}

}  // namespace
