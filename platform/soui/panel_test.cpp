#include "platform/soui/panel.h"

#include <gtest/gtest.h>

#include "platform/soui/host_wnd.h"
#include "platform/soui/scroll_view.h"
#include "platform/soui/testing/host_fixture.h"

namespace SOUI {
namespace {

using testing::KitHostTest;
using testing::ResourceFiles;
using velmora::win32::testing::PumpPending;

constexpr char kLayout[] = R"(<SOUI size="300,300"><root>
    <scrollview name="view" pos="0,0,200,100" viewSize="-2,1000" sbWid="10" scrollSpeed="25">
      <window name="top" pos="0,0,-0,@20"/>
      <window name="deep" pos="0,500,-0,@20"/>
    </scrollview>
    <scrollview name="fits" pos="0,100,200,200" viewSize="-2,50"/>
    <window pos="0,200,300,-0" layout="vbox">
      <window name="row" size="-2,-1" layout="hbox">
        <scrollview name="strip" size="0,-1" weight="1" layout="hbox" viewSize="-1,-2" sbEnable="horizontal" sbWid="10"/>
        <window size="40,20"/>
      </window>
    </window>
  </root></SOUI>)";

class Panels : public KitHostTest {
protected:
    Panels() : KitHostTest(Files(), L"LAYOUT:main") {}
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "main", kLayout);
        return files;
    }
    SScrollView& View() { return *host.FindChildByName2<SScrollView>(L"view"); }
    CRect Rect(const wchar_t* name) { return host.FindChildByName(name)->GetWindowRect(); }
};

TEST_F(Panels, AViewTallerThanThePanelShowsAVerticalBarWithPageAndRange) {
    EXPECT_TRUE(View().HasScrollBar(true));
    EXPECT_FALSE(View().HasScrollBar(false));
    int min = -1, max = -1;
    View().GetScrollRange(true, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 999);
    EXPECT_EQ(View().GetScrollPage(true), 100);
    EXPECT_EQ(View().GetScrollBarRect(true), CRect(190, 0, 200, 100));
    // Children share the width that the bar leaves.
    EXPECT_EQ(Rect(L"top"), CRect(0, 0, 190, 20));
    // A view that fits shows no bar.
    EXPECT_FALSE(host.FindChildByName2<SPanel>(L"fits")->HasScrollBar(true));
}

TEST_F(Panels, ScrollingMovesTheChildrenAndClampsAtTheEnd) {
    View().SetScrollPos(true, 480);
    host.UpdateLayout();
    EXPECT_EQ(Rect(L"deep"), CRect(0, 20, 190, 40));
    View().SetScrollPos(true, 5000);
    EXPECT_EQ(View().GetScrollPos(true), 900);
    // A child scrolled out of the view is not hit; the point lands on the panel.
    EXPECT_EQ(host.HitTest(CPoint(50, 10)), &View());
}

TEST_F(Panels, TheWheelScrollsByTheScrollSpeedPerNotch) {
    RECT window;
    GetWindowRect(host.GetHwnd(), &window);
    velmora::win32::InjectMouseWheel(-2 * WHEEL_DELTA, POINT{window.left + 50, window.top + 50});
    PumpPending();
    EXPECT_EQ(View().GetScrollPos(true), 50);
    velmora::win32::InjectMouseWheel(WHEEL_DELTA, POINT{window.left + 50, window.top + 50});
    PumpPending();
    EXPECT_EQ(View().GetScrollPos(true), 25);
}

TEST_F(Panels, DraggingTheThumbTracksAndClickingTheRailPages) {
    const CRect bar = View().GetScrollBarRect(true);
    // Arrows are as long as the bar is thick; the thumb (16 pixels at least) travels 64 of the
    // 80-pixel track.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 195, 14);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 195, 46);
    EXPECT_EQ(View().GetScrollPos(true), 450);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 195, 300);  // beyond the bar: held at the end
    EXPECT_EQ(View().GetScrollPos(true), 900);
    Post(WM_LBUTTONUP, 0, 195, 300);
    EXPECT_FALSE(View().IsCaptured());

    Post(WM_LBUTTONDOWN, MK_LBUTTON, 195, bar.top + 15);  // on the rail above the thumb
    Post(WM_LBUTTONUP, 0, 195, bar.top + 15);
    EXPECT_EQ(View().GetScrollPos(true), 800);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 195, bar.bottom - 5);  // the line-down arrow
    Post(WM_LBUTTONUP, 0, 195, bar.bottom - 5);
    EXPECT_EQ(View().GetScrollPos(true), 825);
}

// A strip of buttons as wide as they are: once they no longer fit, the bar shows below them and
// the strip grows by its thickness; the wheel then scrolls it sideways, to its last button.
TEST_F(Panels, AStripFittedToItsChildrenScrollsSidewaysOnceTheyDoNotFit) {
    auto& strip = *host.FindChildByName2<SScrollView>(L"strip");
    const auto add = [&](int count) {
        for (int i = 0; i < count; ++i) strip.CreateChildren(L"<window size=\"50,20\"/>");
        host.UpdateLayout();
        host.UpdateLayout();  // the row follows the strip's new height
    };
    add(5);
    EXPECT_FALSE(strip.HasScrollBar(false));
    EXPECT_EQ(Rect(L"row").Height(), 20);
    add(2);  // 350 pixels in a strip of 260
    ASSERT_TRUE(strip.HasScrollBar(false));
    EXPECT_EQ(Rect(L"row").Height(), 30);
    EXPECT_EQ(strip.GetViewSize(), CSize(350, 20));
    EXPECT_EQ(strip.GetChild(0)->GetWindowRect(), CRect(0, 200, 50, 220));
    RECT window;
    GetWindowRect(host.GetHwnd(), &window);
    velmora::win32::InjectMouseWheel(-5 * WHEEL_DELTA, POINT{window.left + 100, window.top + 210});
    PumpPending();
    host.UpdateLayout();
    EXPECT_EQ(strip.GetScrollPos(false), 90);
    EXPECT_EQ(strip.GetChild(6)->GetWindowRect(), CRect(210, 200, 260, 220));
}

TEST_F(Panels, AttributesAreCheckedAndTheBarsCanBeTurnedOff) {
    EXPECT_EQ(View().SetAttribute(L"sbWid", L"x"), E_INVALIDARG);
    EXPECT_EQ(View().SetAttribute(L"sbSkin", L"no_such_skin"), E_INVALIDARG);
    EXPECT_EQ(View().SetAttribute(L"viewSize", L"100"), E_INVALIDARG);
    EXPECT_EQ(View().SetAttribute(L"sbEnable", L"0"), S_OK);
    host.UpdateLayout();
    EXPECT_FALSE(View().HasScrollBar(true));
    EXPECT_EQ(Rect(L"top"), CRect(0, 0, 200, 20));
}

}  // namespace
}  // namespace SOUI
