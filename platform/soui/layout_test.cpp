/*
 * Checks how a host lays out its elements, by loading small XML layouts and comparing the
 * resulting rectangles in pixels. A layout has to be in the fixture's files before the application
 * is built from them, and the host then picks it by name, with or without the "LAYOUT:" prefix.
 * RectOf runs the layout before it reads a rectangle, so a test can change an element and ask at
 * once. The cases cover weights, scaling, position forms, changes after creation, sizes wrapped
 * round content and the nesting limit.
 */
#include "platform/soui/layout.h"

#include <gtest/gtest.h>

#include "platform/soui/host_wnd.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/window.h"

namespace SOUI {
namespace {

using testing::KitApp;
using testing::ResourceFiles;

// A host of 400×300 dp with a column: a title bar of fixed height, a body sharing the rest
// 1:3 between two panes laid side by side, and a centred footer.
constexpr char kMainLayout[] = R"(<SOUI title="main" size="400,300">
  <root layout="vbox" padding="10">
    <window name="title" height="30" width="-2" extend="0,0,0,5"/>
    <window name="body" layout="hbox" width="-2" weight="1" interval="10">
      <window name="left" weight="1" height="-2"/>
      <window name="right" weight="3" height="-2"/>
    </window>
    <window name="centred" size="100,20" layout_gravity="center"/>
  </root>
</SOUI>)";

// In these positions "@" gives a size, "[" counts from the previous sibling, "|" from the parent's
// centre, "%" is a share of the parent, and a minus sign counts back from the far edge.
constexpr char kPosLayout[] = R"(<SOUI size="200,100">
  <root>
    <window name="a" pos="10,10,@50,@20"/>
    <window name="b" pos="[5,10,@30,@20"/>
    <window name="c" pos="|-20,%50,|20,-0"/>
    <window name="d" pos="-60,0" size="50,10"/>
  </root>
</SOUI>)";

class Layouts : public ::testing::Test {
protected:
    Layouts() {
        files.Add("LAYOUT", "main", kMainLayout);
        files.Add("LAYOUT", "pos", kPosLayout);
    }
    // An unknown name gives a rectangle of -1s, which no expectation here uses, so a missing
    // element fails the comparison instead of being dereferenced.
    CRect RectOf(SHostWnd& host, const wchar_t* name) {
        host.UpdateLayout();
        SWindow* w = host.FindChildByName(name);
        return w ? w->GetWindowRect() : CRect(-1, -1, -1, -1);
    }
    ResourceFiles files;
};

TEST_F(Layouts, LinearLayoutsShareWeightsAndFollowTheScale) {
    KitApp kit(files);
    ASSERT_TRUE(kit.ok);
    SHostWnd host(L"LAYOUT:main");
    ASSERT_TRUE(host.Create(nullptr)) << SApplication::Get().LastError();
    RECT window;
    GetWindowRect(host.GetHwnd(), &window);
    EXPECT_EQ(window.right - window.left, 400);
    EXPECT_EQ(window.bottom - window.top, 300);

    // 100 %: content 10..390 × 10..290.
    EXPECT_EQ(RectOf(host, L"title"), CRect(10, 10, 390, 40));
    // Body height = 280 - 35 (title and its extend) - 20 (centred) = 225.
    EXPECT_EQ(RectOf(host, L"body"), CRect(10, 45, 390, 270));
    // 380 - 10 interval = 370, shared 1:3.
    EXPECT_EQ(RectOf(host, L"left"), CRect(10, 45, 103, 270));
    // A quarter of 370 is 92.5, rounded to 93 for the left pane; the right one takes the remaining
    // 277 and so ends exactly at 390.
    EXPECT_EQ(RectOf(host, L"right"), CRect(113, 45, 390, 270));
    EXPECT_EQ(RectOf(host, L"centred"), CRect(150, 270, 250, 290));

    // 150 %: the same dp in a window made 1.5 times larger.
    SetWindowPos(host.GetHwnd(), nullptr, 0, 0, 600, 450, SWP_NOMOVE | SWP_NOZORDER);
    host.SSendMessage(UM_SETSCALE, 150);
    EXPECT_EQ(host.GetHostScale(), 150);
    EXPECT_EQ(RectOf(host, L"title"), CRect(15, 15, 585, 60));
    // The title's extend of 5 dp is 7.5 pixels here and rounds to 8, so the body starts at 60 + 8
    // = 68.
    EXPECT_EQ(RectOf(host, L"body"), CRect(15, 68, 585, 405));
    // 570 - 15 = 555 shared 1:3: 138.75 rounds to 139.
    EXPECT_EQ(RectOf(host, L"left"), CRect(15, 68, 154, 405));
    EXPECT_EQ(RectOf(host, L"right"), CRect(169, 68, 585, 405));
    EXPECT_EQ(RectOf(host, L"centred"), CRect(225, 405, 375, 435));
}

TEST_F(Layouts, PosFormsPlaceByEdgeCentrePercentAndPreviousSibling) {
    KitApp kit(files);
    SHostWnd host(L"pos");
    ASSERT_TRUE(host.Create(nullptr)) << SApplication::Get().LastError();
    EXPECT_EQ(RectOf(host, L"a"), CRect(10, 10, 60, 30));
    EXPECT_EQ(RectOf(host, L"b"), CRect(65, 10, 95, 30));
    // The centre of 200 is 100, so the sides are 80 and 120; the top is half of 100 and the bottom
    // is the parent's lower edge.
    EXPECT_EQ(RectOf(host, L"c"), CRect(80, 50, 120, 100));
    // The left edge is 200 - 60 = 140; with two numbers in the position, the extent comes from the
    // size attribute.
    EXPECT_EQ(RectOf(host, L"d"), CRect(140, 0, 190, 10));
}

TEST_F(Layouts, ChangesLayTheTreeOutAgain) {
    KitApp kit(files);
    SHostWnd host(L"LAYOUT:main");
    ASSERT_TRUE(host.Create(nullptr));
    SWindow* title = host.FindChildByName(L"title");
    ASSERT_EQ(title->SetAttribute(L"height", L"50"), S_OK);
    EXPECT_EQ(RectOf(host, L"title"), CRect(10, 10, 390, 60));
    EXPECT_EQ(RectOf(host, L"body").top, 65);
    // A hidden title gives up its height and its extend, so the body moves up to the padding.
    title->SetVisible(false);
    EXPECT_EQ(RectOf(host, L"body").top, 10);
}

TEST_F(Layouts, WrapSizesFollowTheContent) {
    files.Add("LAYOUT", "wrap", R"(<SOUI width="-1" height="-1">
      <root padding="7" layout="vbox">
        <window name="row" layout="hbox" extend="16,10,16,10">
          <window size="20,20"/><window size="30,10"/>
        </window>
      </root></SOUI>)");
    KitApp kit(files);
    SHostWnd host(L"wrap");
    ASSERT_TRUE(host.Create(nullptr)) << SApplication::Get().LastError();
    RECT window;
    GetWindowRect(host.GetHwnd(), &window);
    EXPECT_EQ(window.right - window.left, 7 + 16 + 50 + 16 + 7);
    // The row's width adds up both children, 20 + 30, but its height is that of the taller one,
    // 20.
    EXPECT_EQ(window.bottom - window.top, 7 + 10 + 20 + 10 + 7);
    EXPECT_EQ(RectOf(host, L"row"), CRect(23, 17, 73, 37));
}

TEST_F(Layouts, NestedWrapSizesAreMeasuredOnceALevelAndNestingIsBounded) {
    // Windows nested `levels` deep below the root, each as large as what it holds. Measured twice
    // a level, 20 levels took seconds; thousands overflowed the stack.
    auto nested = [](int levels) {
        std::string layout = R"(<SOUI width="-1" height="-1"><root>)";
        for (int i = 0; i < levels; ++i) layout += "<window>";
        layout += R"(<window name="inner" size="3,4"/>)";
        for (int i = 0; i < levels; ++i) layout += "</window>";
        return layout + "</root></SOUI>";
    };
    // The root and "inner" count as levels too: 98 + 2 makes 100, which is still accepted, and 99
    // + 2 is one too many.
    files.Add("LAYOUT", "deepest", nested(98));
    files.Add("LAYOUT", "deeper", nested(99));
    KitApp kit(files);
    SHostWnd deepest(L"deepest");
    ASSERT_TRUE(deepest.Create(nullptr)) << SApplication::Get().LastError();
    RECT window;
    GetWindowRect(deepest.GetHwnd(), &window);
    EXPECT_EQ(window.right - window.left, 3);
    EXPECT_EQ(window.bottom - window.top, 4);
    EXPECT_EQ(RectOf(deepest, L"inner"), CRect(0, 0, 3, 4));

    SHostWnd deeper(L"deeper");
    EXPECT_FALSE(deeper.Create(nullptr));
    EXPECT_NE(SApplication::Get().LastError().find(L"nested more than 100 deep"), std::wstring::npos)
        << SApplication::Get().LastError();
}

}  // namespace
}  // namespace SOUI
