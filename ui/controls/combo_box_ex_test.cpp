/*
 * Checks the combo box against a small off-screen window with three combos: one with width limits
 * and a placeholder, one that wraps its content and one with icons. Geometry is tested by calling
 * the methods directly, drawing by rendering the whole window and reading pixels back. The tests
 * that open the pop-up queue key presses first, because DropDown returns only once the pop-up has
 * closed.
 */
#include "ui/controls/combo_box_ex.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/soui/render_target.h"
#include "platform/soui/testing/counting_tooltips.h"
#include "platform/soui/testing/input_script.h"
#include "ui/controls/list_box_ex.h"
#include "ui/controls/testing/controls_host.h"
#include "ui/framework/tooltip_manager.h"
#include "ui/helpers/text_helpers.h"

namespace SOUI {
namespace {

// Two 16-pixel icons side by side: red, blue.
testing::ResourceFiles Icons() {
    testing::ResourceFiles files;
    files.Add("PNG", "icons", testing::MakePng(32, 16, [](cairo_t* cr) {
                  cairo_set_source_rgb(cr, 1, 0, 0);
                  cairo_rectangle(cr, 0, 0, 16, 16);
                  cairo_fill(cr);
                  cairo_set_source_rgb(cr, 0, 0, 1);
                  cairo_rectangle(cr, 16, 0, 16, 16);
                  cairo_fill(cr);
              }));
    // The two states split the 32-pixel strip into 16-pixel cells, so icon 0 is red and icon 1 is
    // blue.
    files.Add("UIDEF", "init", R"(<uidef><skin><imglst name="icons" src="icons" states="2"/></skin></uidef>)");
    return files;
}

class ComboBoxEx : public ::testing::Test {
protected:
    SComboBoxEx& Combo(const wchar_t* name = L"files") { return ui.Get<SComboBoxEx>(name); }
    SListBoxEx& List(const wchar_t* name = L"files") { return *static_cast<SListBoxEx*>(Combo(name).GetListBox()); }

    testing::ControlsHost ui{R"(<SOUI size="400,200"><root>
        <comboboxEx name="files" pos="10,10,110,34" dropDwonMinWidth="100" dropDwonMaxWidth="238"
                    dropDwonOffsetY="4" placeholderText="未打开图纸">
          <liststyle itemHeight="24" imageType="check" iconSize="16,16" itemPadding="4,2,4,2"/>
          <items><item text="平面图.dwg" data="7"/><item text="WWWWWW.dwg" data="8"/><item text="iiiiiiiiiiii.dwg"/></items>
        </comboboxEx>
        <comboboxEx name="wrap" pos="10,50,60,74" dropDwonWrapContent="1">
          <items><item text="A much longer item than the combo"/></items>
        </comboboxEx>
        <comboboxEx name="icons" pos="10,100,160,124" colorText="#000000">
          <liststyle itemHeight="24" iconSkin="icons"/>
          <items><item text="图层" icon="1"/><item text="无图标"/></items>
        </comboboxEx>
      </root></SOUI>)",
                             Icons()};
    std::uint32_t PixelAt(int x, int y) {
        // Each call renders the window afresh, so a changed selection or attribute shows in the
        // next reading.
        SOffscreen shot(400, 200);
        ui.host.RenderTo(shot.target(), CRect(0, 0, 400, 200));
        return shot.Pixel(x, y);
    }
    // The leftmost column of `area` with a dark pixel (where the text starts), or -1.
    int FirstInk(const CRect& area) {
        SOffscreen shot(400, 200);
        ui.host.RenderTo(shot.target(), CRect(0, 0, 400, 200));
        for (int x = area.left; x < area.right; ++x) {
            for (int y = area.top; y < area.bottom; ++y) {
                const std::uint32_t p = shot.Pixel(x, y);
                // Ink is a pixel more than half opaque with red, green and blue all below 0x80. A
                // pure blue or red icon pixel has one channel at 0xFF and does not count, so the
                // icon is not taken for text.
                if ((p >> 24) > 0x80 && ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80)
                    return x;
            }
        }
        return -1;
    }
};

TEST_F(ComboBoxEx, TheListIsAListBoxExReadingItsOwnAttributes) {
    EXPECT_TRUE(List().IsClass(L"listboxEx"));
    EXPECT_EQ(List().GetImageType(), SListBoxEx::ImageType::kCheck);
    EXPECT_EQ(List().GetIconSize(), CSize(16, 16));
    // Not exactly two or four parts: refused, nothing changes.
    EXPECT_EQ(List().SetAttribute(L"iconSize", L"20"), E_INVALIDARG);
    EXPECT_EQ(List().SetAttribute(L"itemPadding", L"1,2,3"), E_INVALIDARG);
    EXPECT_EQ(List().GetIconSize(), CSize(16, 16));
    EXPECT_EQ(List().GetItemPadding().left, 4);
    // The values are matched with their case: "Check" is not "check" and falls back to kIcon, just
    // as the unknown "x" does.
    const struct {
        const wchar_t* value;
        SListBoxEx::ImageType type;
    } types[] = {{L"radio", SListBoxEx::ImageType::kRadio},
                 {L"Check", SListBoxEx::ImageType::kIcon},
                 {L"autoIcon", SListBoxEx::ImageType::kAutoIcon},
                 {L"x", SListBoxEx::ImageType::kIcon}};
    for (const auto& t : types) {
        List().SetAttribute(L"imageType", t.value);
        EXPECT_EQ(List().GetImageType(), t.type) << ToUtf8(t.value);
    }
}

TEST_F(ComboBoxEx, TheListIsAsWideAsItsWidestTextNotItsLongest) {
    // "iiiiiiiiiiii.dwg" has the most characters; "WWWWWW.dwg" is wider.
    const int wide = MeasureWindowText(&List(), L"WWWWWW.dwg").cx;
    ASSERT_GT(wide, MeasureWindowText(&List(), L"iiiiiiiiiiii.dwg").cx);
    const CSize size = List().GetDesiredSize(-1, -1);
    EXPECT_GE(size.cx, wide);
    EXPECT_LT(size.cx, wide + 4);  // no image skin is set; only the text
    // Three items of 24 pixels and 4 more make 76, the least height accepted.
    EXPECT_GE(size.cy, 3 * 24 + 4);
}

TEST_F(ComboBoxEx, PopUpWidthsKeepToTheLimitsAndTheOffsetFollowsTheSide) {
    const struct {
        CRect kit;
        bool above;
        CRect adjusted;
    } cases[] = {
        {CRect(0, 100, 60, 200), false, CRect(0, 104, 100, 204)},   // narrow: widened to the minimum
        {CRect(0, 100, 300, 200), false, CRect(0, 104, 238, 204)},  // wide: narrowed to the maximum
        {CRect(0, 0, 150, 100), true, CRect(0, -4, 150, 96)},       // above: moved up
    };
    for (const auto& c : cases) EXPECT_EQ(Combo().AdjustDropDownRect(c.kit, c.above), c.adjusted);
    // This combo sets no limits, so the list's wish decides alone; the check needs that wish to be
    // wider than the 50 pixels passed in.
    const int wanted = Combo(L"wrap").GetListBox()->GetDesiredSize(-1, -1).cx;
    EXPECT_EQ(Combo(L"wrap").AdjustDropDownRect(CRect(0, 0, 50, 100), false).Width(), wanted);
}

TEST_F(ComboBoxEx, TextOffsetsMoveTheShownTextPixelsOfItsPlace) {
    // Drawn in the combo at its selection's place; measured by where the first dark pixel lands.
    Combo().SetCurSel(1);
    // Both readings are of the same text, so the blank space before its first letter cancels out
    // and only the offset remains.
    const int before = FirstInk(CRect(10, 10, 110, 34));
    Combo().SetAttribute(L"x-offset", L"12");
    EXPECT_EQ(FirstInk(CRect(10, 10, 110, 34)), before + 12);
}

TEST_F(ComboBoxEx, ItemDataSelectionEventsAndTheWheelDefault) {
    EXPECT_EQ(Combo().GetItemData(1), 8);
    // The list has the items 0 to 2, so 3 is the first index past its end.
    EXPECT_EQ(Combo().GetItemData(3), 0);
    EXPECT_EQ(Combo().GetItemData(-1), 0);
    std::vector<std::pair<int, int>> changes;
    Combo().GetEventSet().Subscribe(EVT_CB_SELCHANGING, [&](EventArgs& args) {
        auto& e = static_cast<EventCBSelChanging&>(args);
        changes.emplace_back(e.nOldSel, e.nNewSel);
        return true;
    });
    // Selections made by code raise no EventCBSelChanging; a change in the open list does.
    Combo().SetCurSel(1);
    Combo().SetCurSel(0);
    EXPECT_TRUE(changes.empty());
    // The wheel is off unless the layout turns it on.
    ui.host.SSendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(20, 20));
    EXPECT_EQ(Combo().GetCurSel(), 0);
    testing::InputScript script;
    // The keys move the open list from item 0 to item 1 and accept it, which gives the single pair
    // {0, 1} below.
    script.Then([] { velmora::win32::InjectKey(VK_DOWN, true); })
        .Then([] { velmora::win32::InjectKey(VK_DOWN, false); })
        .Then([] { velmora::win32::InjectKey(VK_RETURN, true); });
    // Started before DropDown, which blocks until the script's Return closes the pop-up.
    script.Start();
    EXPECT_EQ(Combo().DropDown(), IDOK);
    // The script presses Return without releasing it; the release comes here so that the key does
    // not stay down for later tests.
    velmora::win32::InjectKey(VK_RETURN, false);
    EXPECT_EQ(Combo().GetCurSel(), 1);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST_F(ComboBoxEx, TheSelectedItemsIconStandsBeforeItsText) {
    // The icon at the combo's left, centred in its 24 pixels; the text after it.
    const CRect combo(10, 100, 160, 124);
    Combo(L"icons").SetCurSel(0);
    // The icon covers x 10 to 26 and y 104 to 120, so (18, 112) is its middle. The item asks for
    // icon 1, and opaque blue is 0xFF0000FF.
    EXPECT_EQ(PixelAt(18, 112), 0xFF0000FFu);
    // The combo starts at 10 and the icon is 16 wide, so text may begin at 26 at the earliest.
    EXPECT_GE(FirstInk(combo), 26);
    Combo(L"icons").SetCurSel(1);  // no icon of its own: the text keeps its place
    EXPECT_NE(PixelAt(18, 112), 0xFF0000FFu);
    EXPECT_GE(FirstInk(combo), 26);
}

TEST_F(ComboBoxEx, ThePopUpShowsTipsThroughTheFrameworksTooltipUnlessTurnedOff) {
    testing::CountingTooltipFactory factory;
    ITooltipFactory* const kits = ui.kit.app.GetTooltipFactory();  // the host's tip goes back to it
    ui.kit.app.SetTooltipFactory(&factory);
    for (const auto& [value, framework] : {std::pair{L"1", true}, std::pair{L"0", false}}) {
        Combo().SetAttribute(L"cusToolTip", value);
        // Stays empty if the pop-up has no tooltip at all. That differs from both true and false,
        // so the comparison below fails instead of passing by chance.
        std::optional<bool> framework_tooltip;  // while the pop-up is open
        testing::InputScript script;
        script
            .Then([&] {
                // The list's container is the pop-up's window while it is open, so the tooltip
                // must be looked up from inside the script.
                if (IToolTip* tooltip = Combo().GetListBox()->GetContainer()->GetToolTip())
                    framework_tooltip = dynamic_cast<SMgrTooltip*>(tooltip) != nullptr;
            })
            .Then([] {
                // Escape closes the pop-up without a choice, hence the IDCANCEL below.
                velmora::win32::InjectKey(VK_ESCAPE, true);
                velmora::win32::InjectKey(VK_ESCAPE, false);
            });
        script.Start();
        EXPECT_EQ(Combo().DropDown(), IDCANCEL);
        EXPECT_EQ(framework_tooltip, framework) << ToUtf8(value);
    }
    // Each tooltip the factory made has been destroyed by now, in both rounds of the loop.
    EXPECT_EQ(factory.made, factory.destroyed);
    // The application was given the address of a local factory, so the kit's own must be back
    // before this test returns.
    ui.kit.app.SetTooltipFactory(kits);
}

}  // namespace
}  // namespace SOUI
