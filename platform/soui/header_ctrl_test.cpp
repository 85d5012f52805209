/*
 * Drives a header inside a host window with posted mouse messages, then compares the column list,
 * the geometry and the log of events. The fixture subscribes to the four header events before each
 * test, so fired holds them in the order they were raised.
 */
#include "platform/soui/header_ctrl.h"

#include <gtest/gtest.h>

#include "platform/soui/list_events.h"
#include "platform/soui/testing/host_fixture.h"

namespace SOUI {
namespace {

using testing::KitHostTest;
using testing::ResourceFiles;
using velmora::win32::testing::PumpPending;

// Column edges lie at 100, 180 and 230, as the third item takes the default width of 50; the x
// values in the tests build on them.
constexpr char kLayout[] = R"(<SOUI size="400,100"><root>
    <header name="hd" pos="0,0,-0,@30" itemSwapEnable="1">
      <items><item width="100">名称</item><item width="80" sortFlag="1">Size</item><item>Type</item></items>
    </header>
  </root></SOUI>)";

class Headers : public KitHostTest {
protected:
    Headers() : KitHostTest(Files(), L"LAYOUT:main") {
        for (int id :
             {int{EVT_HEADER_CLICK}, int{EVT_HEADER_ITEMCHANGING}, EVT_HEADER_ITEMCHANGED, int{EVT_HEADER_ITEMSWAP}}) {
            Header().GetEventSet().Subscribe(id, [this](EventArgs& args) {
                fired.push_back(args.GetID());
                if (auto* swap = dynamic_cast<EventHeaderItemSwap*>(&args))
                    swaps.emplace_back(swap->iOldIndex, swap->iNewIndex);
                return true;
            });
        }
    }
    // Static because the base constructor's argument needs it before this object exists.
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "main", kLayout);
        return files;
    }
    SHeaderCtrl& Header() { return *host.FindChildByName2<SHeaderCtrl>(L"hd"); }
    // Sends two moves, halfway and at the end, so a resize raises two changing events before the
    // final one. The height 15 is the middle of the 30 pixel header.
    void Drag(int from_x, int to_x) {
        PostMessageW(host.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from_x, 15));
        PostMessageW(host.GetHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from_x + to_x) / 2, 15));
        PostMessageW(host.GetHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to_x, 15));
        PostMessageW(host.GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(to_x, 15));
        PumpPending();
    }
    std::vector<std::wstring> Titles() {
        std::vector<std::wstring> titles;
        for (int i = 0; i < Header().GetItemCount(); ++i) titles.push_back(Header().GetItem(i).text);
        return titles;
    }

    std::vector<int> fired;
    std::vector<std::pair<int, int>> swaps;
};

TEST_F(Headers, ItemsComeFromTheLayoutWithAFiftyPixelDefault) {
    ASSERT_EQ(Header().GetItemCount(), 3);
    EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"名称", L"Size", L"Type"}));
    EXPECT_EQ(Header().GetItem(2).cx, 50);
    EXPECT_EQ(Header().GetItem(1).sort_flag, ST_UP);
    EXPECT_EQ(Header().GetTotalWidth(), 230);
    EXPECT_EQ(Header().GetItemRect(1), CRect(100, 0, 180, 30));
}

TEST_F(Headers, ColumnWidthsFollowTheWindowsScale) {
    host.SetHostScale(200);
    EXPECT_EQ(Header().GetItem(0).cx, 200);
    EXPECT_EQ(Header().GetItem(2).cx, 100);
    // Scaled from the doubled widths: 200, 160 and 100 become 150, 120 and 75, in all 345.
    host.SetHostScale(150);
    EXPECT_EQ(Header().GetTotalWidth(), 345);
}

TEST_F(Headers, DraggingAColumnEdgeResizesIt) {
    Drag(100, 140);
    EXPECT_EQ(Header().GetItem(0).cx, 140);
    EXPECT_EQ(Header().GetItemRect(1).left, 140);
    EXPECT_EQ(fired, (std::vector<int>{EVT_HEADER_ITEMCHANGING, EVT_HEADER_ITEMCHANGING, EVT_HEADER_ITEMCHANGED}));
    EXPECT_TRUE(swaps.empty());
    // Never narrower than a grip, and not at all with fixed widths.
    Drag(140, 0);
    EXPECT_EQ(Header().GetItem(0).cx, 8);
    // The switch takes effect at run time, because each press looks it up anew.
    Header().SetAttribute(L"fixWidth", L"1");
    Drag(8, 100);
    EXPECT_EQ(Header().GetItem(0).cx, 8);
}

TEST_F(Headers, DraggingATitleMovesTheColumnAndKeepsItsOrder) {
    // Beyond 205, the middle of the last column, the gap is 3; taking column 0 out first makes
    // that index 2.
    Drag(30, 215);  // the first column past the middle of the last
    EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"Size", L"Type", L"名称"}));
    EXPECT_EQ(swaps, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(Header().GetItem(2).order, 0);
    EXPECT_EQ(Header().GetItem(0).order, 1);
    // Dropped where it was: nothing moves.
    Drag(10, 20);
    // The first move, to 15, already reaches the 5 pixel threshold, so this is a drag that ends in
    // its own place and not a click.
    EXPECT_EQ(swaps.size(), 1u);
}

TEST_F(Headers, AClickFlipsTheSortMarkAndRaisesTheClick) {
    // A press and release at one point never start a drag, even with swapping enabled.
    Drag(120, 120);
    EXPECT_EQ(fired, std::vector<int>{EVT_HEADER_CLICK});
    EXPECT_EQ(Header().GetItem(1).sort_flag, ST_DOWN);
    Drag(120, 120);
    EXPECT_EQ(Header().GetItem(1).sort_flag, ST_UP);
}

}  // namespace
}  // namespace SOUI
