#include "ui/controls/list_box_ex.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/soui/render_target.h"
#include "platform/soui/testing/counting_tooltips.h"
#include "ui/controls/testing/controls_host.h"

namespace SOUI {
namespace {

// Three 16-pixel check marks side by side: normal grey, hover blue, pushed green.
testing::ResourceFiles Marks() {
    testing::ResourceFiles files;
    files.Add("PNG", "check", testing::MakePng(48, 16, [](cairo_t* cr) {
                  const std::array<std::array<double, 3>, 3> colours{{{0.5, 0.5, 0.5}, {0, 0, 1}, {0, 1, 0}}};
                  for (int i = 0; i < 3; ++i) {
                      cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
                      cairo_rectangle(cr, 16 * i, 0, 16, 16);
                      cairo_fill(cr);
                  }
              }));
    files.Add("UIDEF", "init", R"(<uidef><skin>
        <imglst name="check" src="check" states="3"/>
        <colorrect name="items" normal="#ffffff" hover="#ffffc0" pushdown="#c0ffc0" cornerSize="0"/>
      </skin></uidef>)");
    return files;
}

// Items 24 high, drawn 4,2,4,2 inside their places, each after the first 6 pixels lower.
constexpr char kLayout[] = R"(<SOUI size="240,200"><root colorBkgnd="#000000">
    <listboxEx name="lb" pos="0,0,200,-0" itemHeight="24" itemPadding="4,2,4,2" interval="6" imageType="check"
               checkSkin="check" itemSkin="items" colorHoverText="#ff0000" colorText="#000000" hotTrack="1"
               dottedMode="middle">
      <items><item text="平面图.dwg" icon="0"/><item text="剖面图.dwg" icon="0"/><item text="立面图.dwg" icon="0"/></items>
    </listboxEx>
  </root></SOUI>)";

constexpr std::uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kGrey = 0xFF808080, kBlue = 0xFF0000FF,
                        kGreen = 0xFF00FF00;

class ListBoxExDrawing : public ::testing::Test {
protected:
    SListBoxEx& List() { return ui.Get<SListBoxEx>(L"lb"); }
    std::uint32_t PixelAt(int x, int y) {
        SOffscreen shot(240, 200);
        ui.host.RenderTo(shot.target(), CRect(0, 0, 240, 200));
        return shot.Pixel(x, y);
    }
    // Whether some pixel of the rectangle is mostly red.
    bool HasRedInk(const CRect& rect) {
        SOffscreen shot(240, 200);
        ui.host.RenderTo(shot.target(), CRect(0, 0, 240, 200));
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                const std::uint32_t p = shot.Pixel(x, y);
                if (((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40) return true;
            }
        }
        return false;
    }

    testing::ControlsHost ui{kLayout, Marks()};
};

TEST_F(ListBoxExDrawing, ItemsKeepTheirPaddingAndIntervalAndShowTheirMarksInTheItemState) {
    List().SetCurSel(1);
    ui.Mouse(WM_MOUSEMOVE, 100, 2 * 24 + 12);  // over item 2; hit-testing ignores the interval
    // Item 0 at (4,2)-(196,22), its mark at (4,4); item 1 at (4,32)-(196,52); item 2 at (4,56).
    const struct {
        int x, y;
        std::uint32_t colour;
    } pixels[] = {
        {1, 12, kBlack},    // left padding
        {100, 3, kWhite},   // item 0
        {12, 12, kGrey},    // its mark
        {100, 27, kBlack},  // the interval before item 1
        {12, 42, kGreen},   // the selected item's mark
        {12, 66, kBlue},    // the hovered item's mark
    };
    for (const auto& p : pixels) EXPECT_EQ(PixelAt(p.x, p.y), p.colour) << p.x << "," << p.y;
    // The hovered item's text takes the hover colour; the others keep theirs.
    EXPECT_TRUE(HasRedInk(CRect(20, 56, 196, 76)));
    EXPECT_FALSE(HasRedInk(CRect(20, 2, 196, 22)));
}

TEST_F(ListBoxExDrawing, ItemsAreClippedToThePaddingWithRoundedCorners) {
    List().SetAttribute(L"itemPadding", L"0,0,0,0");
    List().SetAttribute(L"padding", L"6");
    List().SetAttribute(L"round", L"10");
    ui.host.UpdateLayout();
    // Item 0 covers (0,0)-(200,24); only what lies inside the padding's rounded corners shows.
    EXPECT_EQ(PixelAt(100, 3), kBlack);  // the padding
    EXPECT_EQ(PixelAt(7, 7), kBlack);    // the corner, cut off
    EXPECT_EQ(PixelAt(16, 7), kWhite);   // the edge, past the corner
    EXPECT_EQ(PixelAt(100, 12), kWhite);
}

TEST_F(ListBoxExDrawing, AMiddleEllipsisKeepsTheNamesEnd) {
    List().AddString(L"总平面布置图第二版修改意见最终稿.dwg", 0);
    const std::wstring shown = List().ShownItemText(3, CRect(0, 0, 120, 20));
    EXPECT_LT(shown.size(), List().GetText(3).size());
    EXPECT_TRUE(shown.starts_with(L"总平面"));
    EXPECT_TRUE(shown.ends_with(L".dwg"));
}

TEST_F(ListBoxExDrawing, TheItemUnderThePointerGivesItsTextAsTheTip) {
    testing::CountingTooltipFactory factory;
    testing::TipHost tips(ui, factory);
    tips.Move(100, 10);
    tips.Move(150, 14);  // the same item: no new tip
    tips.Move(100, 30);
    EXPECT_EQ(factory.dropped, 0);
    tips.Move(100, 150);  // below the items: the list has no tip of its own
    EXPECT_EQ(factory.given, (std::vector<testing::CountingTooltipFactory::GivenTip>{
                                 {L"平面图.dwg", CRect(0, 0, 200, 24)}, {L"剖面图.dwg", CRect(0, 24, 200, 48)}}));
    EXPECT_EQ(factory.dropped, 1);
}

}  // namespace
}  // namespace SOUI
