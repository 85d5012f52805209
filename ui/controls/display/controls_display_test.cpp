// The viewer's controls on the desktop: a populated list with columns, a list of radio items
// and an open combo box with check marks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/soui/host_wnd.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/display/display_fixture.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"
#include "ui/controls/combo_box_ex.h"
#include "ui/controls/list_box_ex.h"
#include "ui/controls/mc_list_view_ex.h"
#include "ui/controls/register_controls.h"

namespace SOUI {
namespace {

using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::win32::HasDisplay;
using velmora::win32::NativeWindowId;
using velmora::win32::testing::PumpUntil;

// The three plain windows are one pixel larger on each side than the field that follows in the
// same place, and come before it, so their edges show as its border: 89,45,291,75 behind
// 90,46,290,74. The checks at the end of the test compute their pixel positions from the numbers
// here, so moving the list, its header or the paper sizes means changing those sums too.
constexpr char kLayout[] = R"(<SOUI title="Velmora" size="640,400"><root colorBkgnd="#f4f6f9" font="size:13">
    <text pos="20,14" text="批量转换" colorText="#1a1a1a" font="size:16,bold:1"/>
    <text pos="20,52" text="输出格式" colorText="#555555"/>
    <window pos="89,45,291,75" colorBkgnd="#c9d2de"/>
    <window pos="319,45,461,75" colorBkgnd="#c9d2de"/>
    <window pos="479,45,621,75" colorBkgnd="#c9d2de"/>
    <comboboxEx name="format" pos="90,46,290,74" colorBkgnd="#ffffff" placeholderText="请选择格式"
                dropDwonMinWidth="200" dropDwonMaxWidth="238" colorText="#1a1a1a" padding="8,0,0,0">
      <liststyle itemHeight="28" itemPadding="6,0,6,0" imageType="check" checkSkin="check" itemSkin="list_item"
                 text-x="8" dottedMode="middle" colorText="#1a1a1a"/>
      <items><item text="DWG 2018 图纸" icon="0"/><item text="DXF 2013 交换文件" icon="0"/>
        <item text="PDF 文档（按布局分页并嵌入全部字体与线宽）" icon="0"/><item text="PNG 图片" icon="0"/></items>
    </comboboxEx>
    <edit2 name="pages" pos="320,46,460,74" cueText="页码范围，如 1-3" colorBkgnd="#ffffff" padding="8,0,8,0"/>
    <comboboxEx name="colour" pos="480,46,620,74" colorBkgnd="#ffffff" colorText="#1a1a1a" margin="8,0,0,0"
                x-offset="6">
      <liststyle itemHeight="28" iconSkin="swatches" text-x="6"/>
      <items><item text="彩色输出" icon="0"/><item text="黑白输出" icon="1"/><item text="灰度输出" icon="2"/></items>
    </comboboxEx>
    <mclistviewex name="files" pos="20,90,-170,-20" headerHeight="32" colorBkgnd="#ffffff" sbWid="8">
      <header2 matchParent="1" colorBkgnd="#e3e8f0" colorText="#333333">
        <items><item width="260" itemPadding="10,0,0,0">文件名</item><item width="90" itemPadding="10,0,0,0">类型</item>
          <item width="90" itemPadding="10,0,0,0">大小</item><item width="160" itemPadding="10,0,0,0">修改日期</item></items>
      </header2>
      <template itemHeight="30" colorHover="#eef3fb" colorSelected="#dbe8fb">
        <text name="c_name" colorText="#1a1a1a" padding="10,0,0,0" valign="middle"/>
        <text name="c_type" colorText="#555555" padding="10,0,0,0" valign="middle"/>
        <text name="c_size" colorText="#555555" padding="10,0,0,0" valign="middle"/>
        <text name="c_date" colorText="#555555" padding="10,0,0,0" valign="middle"/>
      </template>
    </mclistviewex>
    <text pos="-150,90" text="页面大小" colorText="#555555"/>
    <listboxEx name="paper" pos="-150,114,-20,@136" colorBkgnd="#ffffff" itemHeight="30" interval="4"
               itemPadding="4,2,4,0" imageType="radio" radioSkin="radio" itemSkin="list_item" text-x="8"
               colorText="#1a1a1a">
      <items><item text="A4 纵向" icon="0"/><item text="A3 横向" icon="0"/><item text="A2 横向" icon="0"/>
        <item text="与图纸相同" icon="0"/></items>
    </listboxEx>
  </root></SOUI>)";

// 16-pixel check boxes and radio buttons in three states (normal, hover, chosen), and colour
// swatches.
std::string Marks(bool round) {
    // Three cells of 16 pixels, one for each state; the skins declared with states="3" cut the
    // strip at the same places.
    return testing::MakePng(48, 16, [round](cairo_t* cr) {
        for (int state = 0; state < 3; ++state) {
            const double x = 16 * state;
            if (round)
                cairo_arc(cr, x + 8, 8, 6.5, 0, 6.2832);
            else
                cairo_rectangle(cr, x + 1.5, 1.5, 13, 13);
            // Only the chosen state is filled with blue: 0.16, 0.44, 0.85 comes to about 41, 112,
            // 217 of 255. The other two are white inside and differ in the outline, which is grey
            // for normal and blue for hover.
            cairo_set_source_rgb(cr, state == 2 ? 0.16 : 1, state == 2 ? 0.44 : 1, state == 2 ? 0.85 : 1);
            // Keeps the path after filling, so the stroke below outlines the same shape.
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, state == 0 ? 0.6 : 0.16, state == 0 ? 0.6 : 0.44, state == 0 ? 0.6 : 0.85);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            if (state != 2) continue;
            cairo_set_source_rgb(cr, 1, 1, 1);
            if (round) {
                // The stroke above has cleared the path, so this arc starts a new one. The white
                // dot reaches from 5.5 to 10.5 in its cell and leaves a blue ring around it, where
                // the test takes its sample.
                cairo_arc(cr, x + 8, 8, 2.5, 0, 6.2832);
                cairo_fill(cr);
            } else {
                cairo_move_to(cr, x + 4, 8);
                cairo_line_to(cr, x + 7, 11);
                cairo_line_to(cr, x + 12, 5);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
        }
    });
}

std::string Swatches() {
    return testing::MakePng(48, 16, [](cairo_t* cr) {
        const double colours[3][3] = {{0.9, 0.3, 0.2}, {0.1, 0.1, 0.1}, {0.55, 0.55, 0.55}};
        for (int i = 0; i < 3; ++i) {
            // A 12-pixel square with 2 pixels free on each side, so neighbouring swatches do not
            // touch. Cell i belongs to the item with icon="i" in the colour combo.
            cairo_rectangle(cr, 16 * i + 2, 2, 12, 12);
            cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
            cairo_fill(cr);
        }
    });
}

struct Row {
    const wchar_t* name;
    const wchar_t* type;
    const wchar_t* size;
    const wchar_t* date;
};
constexpr Row kRows[] = {
    {L"一层平面图.dwg", L"DWG", L"1.2 MB", L"2026-11-02 09:14"},
    {L"二层平面图.dwg", L"DWG", L"1.4 MB", L"2026-11-02 09:20"},
    {L"结构详图.dxf", L"DXF", L"860 KB", L"2026-10-28 16:05"},
    {L"给排水系统图.dwg", L"DWG", L"2.9 MB", L"2026-10-21 11:47"},
    {L"电气照明.dwg", L"DWG", L"640 KB", L"2026-10-19 14:32"},
    {L"总平面布置.dxf", L"DXF", L"3.3 MB", L"2026-09-30 08:51"},
    {L"立面图 A-A.dwg", L"DWG", L"1.1 MB", L"2026-09-12 17:26"},
};

// Feeds the file list from kRows: getCount gives the number of rows and getView writes one row's
// four texts into an item built from the layout's template. The child names used here must be
// those of the template.
class Files : public SMcAdapterBaseEx {
public:
    // Taken from the table, so a row added to kRows shows up without a change here.
    int getCount() override { return static_cast<int>(std::size(kRows)); }
    void getView(int row, SWindow* item, pugi::xml_node) override {
        item->FindChildByName(L"c_name")->SetWindowText(kRows[row].name);
        item->FindChildByName(L"c_type")->SetWindowText(kRows[row].type);
        item->FindChildByName(L"c_size")->SetWindowText(kRows[row].size);
        item->FindChildByName(L"c_date")->SetWindowText(kRows[row].date);
    }
    std::wstring GetColumnName(int column) const override {
        // Needs a name for each of the header's four items, in the header's order, because the
        // column number is the index.
        static const wchar_t* names[] = {L"c_name", L"c_type", L"c_size", L"c_date"};
        return names[column];
    }
    // The table is constant, so a request to move rows changes nothing and gives false.
    bool MoveRows(int, const std::vector<int>&) override { return false; }
};

Pixels Capture(HWND hwnd) { return CaptureWindow(NativeWindowId(hwnd)); }

// What runs once the combo's pop-up is up.
std::function<void()>& WhileOpen() {
    // The timer's callback is a plain function pointer and cannot carry captures, so the work to
    // run is reached through this static instead.
    static std::function<void()> run;
    return run;
}

TEST(ControlsOnTheDesktop, APopulatedListAndAnOpenComboLookFinished) {
    velmora::testing::XDesktop desktop;
    // Without a desktop there is no window to capture, so the test is skipped rather than failed.
    if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    testing::ResourceFiles files;
    files.Add("LAYOUT", "main", kLayout);
    files.Add("PNG", "check", Marks(false));
    files.Add("PNG", "radio", Marks(true));
    files.Add("PNG", "swatches", Swatches());
    files.Add("UIDEF", "init", R"(<uidef><skin>
        <imglst name="check" src="check" states="3"/>
        <imglst name="radio" src="radio" states="3"/>
        <imglst name="swatches" src="swatches" states="3"/>
        <colorrect name="list_item" normal="#ffffff" hover="#eef3fb" pushdown="#dbe8fb" cornerSize="0"/>
      </skin></uidef>)");
    testing::KitApp kit(files, L"UIDEF:init");
    ASSERT_TRUE(kit.ok);
    // Must come before the window is created, since the layout names the viewer's own classes,
    // such as comboboxEx and mclistviewex.
    RegisterViewerControls(kit.app);
    SHostWnd main(L"LAYOUT:main");
    ASSERT_TRUE(main.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 60, 40, 0, 0)) << ToUtf8(kit.app.LastError());
    auto* list = main.FindChildByName2<SMCListViewEx>(L"files");
    auto adapter = std::make_shared<Files>();
    ASSERT_TRUE(list->SetAdapter(adapter));
    // Selects rows 1 to 2 as a drag would; row 1 is sampled below.
    adapter->SelBegin(1);
    adapter->SelDragTo(2);
    auto* combo = main.FindChildByName2<SComboBoxEx>(L"format");
    combo->SetCurSel(2);
    main.FindChildByName2<SComboBoxEx>(L"colour")->SetCurSel(0);
    main.FindChildByName2<SListBoxEx>(L"paper")->SetCurSel(1);

    Pixels shown, pop_up;
    RECT main_rect{}, pop_up_rect{};
    WhileOpen() = [&] {
        SHostWnd* drop_down = combo->GetListBox()->GetContainer();
        // A container that is still the main window means that no pop-up is open. The handle then
        // stays null, the capture stays empty and the wait below cannot succeed.
        const HWND pop_up_hwnd = drop_down && drop_down != &main ? drop_down->GetHwnd() : nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            shown = Capture(main.GetHwnd());
            pop_up = pop_up_hwnd ? Capture(pop_up_hwnd) : Pixels{};
            // Both windows must have been captured, and the main one must already show its
            // background #f4f6f9 at a spot clear of controls; before that it may not have painted
            // yet.
            return !shown.empty() && !pop_up.empty() && shown.At(300, 20) == 0xFFF4F6F9u;
        }));
        // Both rectangles are read while the pop-up is still open, before CloseUp below.
        GetWindowRect(main.GetHwnd(), &main_rect);
        if (pop_up_hwnd) GetWindowRect(pop_up_hwnd, &pop_up_rect);
        // Ends the DropDown call that the test is waiting in.
        combo->CloseUp();
    };
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        // A timer repeats until it is killed. It goes first because the work pumps messages while
        // it waits, and a second tick would start it again inside itself.
        KillTimer(nullptr, id);
        WhileOpen()();
    });
    // Blocks until the timer's work closes the pop-up, so the timer has to be set beforehand.
    combo->DropDown();
    // The function refers to local variables of this test and must not outlive them in the static.
    WhileOpen() = nullptr;

    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(pop_up.empty());
    // The combo runs from 90 to 290, which is 200 wide. That lies within the limits of 200 and
    // 238, so the pop-up keeps it.
    EXPECT_EQ(pop_up_rect.right - pop_up_rect.left, 200);
    EXPECT_EQ(pop_up.width, 200);
    Pixels backdrop{720, 480, std::vector<std::uint32_t>(720 * 480, 0xFFD8DCE2)};
    Pixels screen = shown.Over(backdrop, main_rect.left - 20, main_rect.top - 20);
    screen = pop_up.Over(screen, pop_up_rect.left - 20, pop_up_rect.top - 20);
    // The composed picture is written only when the variable names a folder; the checks below do
    // not depend on it.
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(screen.SavePng(std::string(folder) + "/ui-controls.png"));
    }
    // Rows 1 and 2 are drawn selected.
    const int row_y = 90 + 32 + 30 + 15;
    EXPECT_EQ(shown.At(400, row_y), 0xFFDBE8FBu);
    // The chosen paper size's radio mark is filled: item 1 lies 30 + 4 lower, padded 4,2.
    const std::uint32_t radio = shown.At(640 - 150 + 4 + 3, 114 + 34 + 2 + 14);
    // The fill is about 0xD9 in blue and 0x29 in red; an unchosen mark is white there and would
    // fail the test for red.
    EXPECT_GT(Pixels::Blue(radio), 0xC0);
    EXPECT_LT(Pixels::Red(radio), 0x60);
}

}  // namespace
}  // namespace SOUI
