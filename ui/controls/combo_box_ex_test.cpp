#include "ui/controls/combo_box_ex.h"

#include <gtest/gtest.h>

#include "platform/soui/render_target.h"
#include "ui/controls/list_box_ex.h"
#include "ui/controls/testing/controls_host.h"
#include "ui/helpers/text_helpers.h"

namespace SOUI {
namespace {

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
      </root></SOUI>)"};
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
    const int wanted = Combo(L"wrap").GetListBox()->GetDesiredSize(-1, -1).cx;
    EXPECT_EQ(Combo(L"wrap").AdjustDropDownRect(CRect(0, 0, 50, 100), false).Width(), wanted);
}

TEST_F(ComboBoxEx, TextOffsetsMoveTheShownTextPixelsOfItsPlace) {
    // Drawn in the combo at its selection's place; measured by where the first dark pixel lands.
    const auto first_ink = [&] {
        SOffscreen shot(400, 200);
        ui.host.RenderTo(shot.target(), CRect(0, 0, 400, 200));
        for (int x = 10; x < 110; ++x) {
            for (int y = 10; y < 34; ++y) {
                const std::uint32_t p = shot.Pixel(x, y);
                if ((p >> 24) > 0x80 && (p & 0xFF) < 0x80) return x;
            }
        }
        return -1;
    };
    Combo().SetCurSel(1);
    const int before = first_ink();
    Combo().SetAttribute(L"x-offset", L"12");
    EXPECT_EQ(first_ink(), before + 12);
}

TEST_F(ComboBoxEx, ItemDataSelectionEventsAndTheWheelDefault) {
    EXPECT_EQ(Combo().GetItemData(1), 8);
    EXPECT_EQ(Combo().GetItemData(3), 0);
    EXPECT_EQ(Combo().GetItemData(-1), 0);
    std::vector<std::pair<int, int>> changes;
    Combo().GetEventSet().Subscribe(EVT_CB_SELCHANGING, [&](EventArgs& args) {
        auto& e = static_cast<EventCBSelChanging&>(args);
        changes.emplace_back(e.nOldSel, e.nNewSel);
        return true;
    });
    Combo().SetCurSel(1);
    Combo().SetCurSel(0);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{-1, 1}, {1, 0}}));
    // The wheel is off unless the layout turns it on.
    ui.host.SSendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(20, 20));
    EXPECT_EQ(Combo().GetCurSel(), 0);
}

}  // namespace
}  // namespace SOUI
