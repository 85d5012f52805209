// The viewer's dialogs on the desktop, each over a drawing of three coloured layers with
// Chinese texts, at 100 % and 200 % scale. With VELMORA_SCREENSHOT_DIR set, the pictures are
// saved there as dialogs-<dialog>-<scale>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/controller/option_common.h"
#include "drawing/view_transforms.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "mainwindow/dialogs/dlg_option_common.h"
#include "mainwindow/dialogs/dlg_option_layer.h"
#include "mainwindow/dialogs/dlg_option_text.h"
#include "mainwindow/dialogs/dlg_search_text.h"
#include "mainwindow/dialogs/dlg_tip_error.h"
#include "mainwindow/dialogs/testing/dialogs_app.h"
#include "mainwindow/dialogs/testing/layered_drawing.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/list_view.h"
#include "platform/soui/rich_edit.h"
#include "ui/controls/mc_list_view_ex.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/monitor.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"

namespace SOUI {
namespace {

using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::win32::HasDisplay;
using velmora::win32::NativeWindowId;
using velmora::win32::testing::PumpUntil;

Pixels Capture(HWND hwnd) { return CaptureWindow(NativeWindowId(hwnd)); }

CRect ScreenRectOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return CRect(r);
}

struct Case {
    const char* name;
    int width, height;  // at 100 %
};

class DialogsOnTheDesktop : public dialogs_test::DrawingTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        ASSERT_TRUE(app.ok) << ToUtf8(app.app.LastError());
        velmora::win32::SetMonitors(
            {{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 1024}, static_cast<UINT>(96 * GetParam() / 100), true}});
        console = std::make_shared<CCadConsole>();
        Open(*console->GetCadData(), MakeDrawing("drawing.dxf", dialogs_test::kThreeLayers));
        view = std::make_unique<CCadView>();
        ASSERT_TRUE(view->Create(nullptr, WS_POPUP | WS_VISIBLE, RECT{20, 20, 1240, 1000}));
        view->AttachConsole(console.get());
        PumpUntil([&] { return view->IsSetUp(); });
        view->ZoomExtents(true);
        UiRegistry::Instance().AddOwnerWindow(view->GetHwnd(), true);
        PumpUntil([&] { return !(drawing = Capture(view->GetHwnd())).empty(); });
    }
    void TearDown() override {
        if (view) UiRegistry::Instance().RemoveOwnerWindow(view->GetHwnd());
        velmora::win32::SetMonitors({});
        DrawingTest::TearDown();
    }

    // Waits until the dialog's white card is painted, then lays the drawing, the mask and the
    // dialog together as a compositing desktop shows them, checks the size and saves the picture.
    void Shoot(HWND dialog, HWND mask, const Case& c, HWND below = nullptr) {
        if (!below) below = view->GetHwnd();
        Pixels shown, before;
        const int scale = GetParam();
        // painted once the card is white and the picture no longer changes (a window not yet
        // painted shows what the screen held there)
        int same = 0;
        ::InvalidateRect(dialog, nullptr, FALSE);
        EXPECT_TRUE(PumpUntil([&] {
            before = std::move(shown);
            shown = Capture(dialog);
            same = !shown.empty() && shown.argb == before.argb ? same + 1 : 0;
            return same >= 5 && shown.At(shown.width / 2, 30 * scale / 100) == 0xFFFFFFFFu;
        })) << c.name;
        const CRect rect = ScreenRectOf(dialog);
        EXPECT_EQ(rect.Width(), c.width * scale / 100) << c.name;
        EXPECT_EQ(rect.Height(), c.height * scale / 100) << c.name;
        Pixels backdrop{1280, 1024, std::vector<std::uint32_t>(1280 * 1024, 0xFFD8DCE2)};
        drawing = Capture(below);
        const CRect view_rect = ScreenRectOf(below);
        Pixels screen = drawing.Over(backdrop, view_rect.left, view_rect.top);
        if (mask) {
            const Pixels shade = Capture(mask);
            const CRect mask_rect = ScreenRectOf(mask);
            if (!shade.empty()) screen = shade.Over(screen, mask_rect.left, mask_rect.top);
        }
        screen = shown.Over(screen, rect.left, rect.top);
        if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(
                screen.SavePng(std::string(folder) + "/dialogs-" + c.name + "-" + std::to_string(scale) + ".png"));
        }
    }
    template <class D>
    void ShootModal(testing::Scripted<D>& dialog, const Case& c, const std::function<void(D&)>& before = {}) {
        dialog.on_run = [&](testing::Scripted<D>& d) {
            if (before) before(d);
            d.UpdateLayout();
            Shoot(d.GetHwnd(), d.GetMaskWindow() ? d.GetMaskWindow()->SHostWnd::GetHwnd() : nullptr, c);
            d.EndDialog(IDCLOSE);
        };
        dialog.DoModal(view->GetHwnd());
    }

    velmora::testing::XDesktop desktop;
    testing::DialogsApp app;
    Pixels drawing;
};

TEST_P(DialogsOnTheDesktop, TheResultSummary) {
    std::wstring deep = L"/home/设计院/项目/2026/滨江花园二期/施工图/建筑/";
    for (int i = 0; i < 4; ++i) deep += L"第" + std::to_wstring(i + 1) + L"批次修改/";
    testing::Scripted<SDlgTipError> dialog(
        {{L"文件不存在！", {L"/home/设计院/一层平面图.dwg", deep + L"总平面布置图-最终版.dwg"}},
         {L"不支持该文件格式！", {L"/home/设计院/说明.txt"}}},
        8, true);
    ShootModal(dialog, {"result-summary", 582, 456});
}

TEST_P(DialogsOnTheDesktop, TheLayerList) {
    testing::Scripted<SDlgOptionLayer> dialog(console);
    // the pointer rests on the third row's button: its row and the button show their hover look
    ShootModal<SDlgOptionLayer>(dialog, {"layers", 461, 372}, [](SDlgOptionLayer& d) {
        d.UpdateLayout();
        auto* list = d.FindChildByName2<SMCListViewEx>(L"lst_layers");
        const CRect button = list->GetItemPanel(2)->FindChildByName(L"wnd_visible")->GetWindowRect();
        SendMessageW(d.GetHwnd(), WM_MOUSEMOVE, 0,
                     MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2));
    });
}

// Each page in a test of its own: a window shown where an equal one just closed may be captured
// before it paints, showing the closed one's pixels.
TEST_P(DialogsOnTheDesktop, TheCommonOptionsGeneralPage) {
    COptionCommon options(Utf82W((env_.tempDir() / "option_common.ini").string()));
    testing::Scripted<SDlgOptionCommon> dialog(&options, false, SDlgOptionCommon::kGeneralPage);
    ShootModal(dialog, {"options-general", 565, 452});
}

TEST_P(DialogsOnTheDesktop, TheCommonOptionsDimensionPage) {
    COptionCommon options(Utf82W((env_.tempDir() / "option_common.ini").string()));
    options.scale_numerator = 1;
    options.scale_denominator = 250;
    testing::Scripted<SDlgOptionCommon> dialog(&options, true, SDlgOptionCommon::kDimensionPage);
    ShootModal(dialog, {"options-dimension", 565, 452});
}

TEST_P(DialogsOnTheDesktop, TheTextOptions) {
    // Several lines, one long enough to wrap, with the caret at the end.
    TextMarkupSettings settings{
        L"主卧室 3.6m × 4.2m\n南向飘窗，窗台高 0.45m，窗外为阳台，栏杆高 1.1m，地面铺防滑地砖。\n卫生间", L"宋体", 350,
        true, 0x00C08020};
    testing::Scripted<SDlgOptionText> dialog(console, &settings);
    ShootModal<SDlgOptionText>(dialog, {"text-options", 461, 366}, [&](SDlgOptionText& d) {
        auto* edit = d.FindChildByName2<SRichEdit>(L"edit_txt");
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        const long end = static_cast<long>(settings.text_to_place.size());
        edit->SetSel(end, end);
    });
}

// The rows (top, bottom; -1 when none) of a rectangle of the picture that hold ink: pixels far
// from the colour at the rectangle's right end.
std::pair<int, int> InkRows(const Pixels& picture, const CRect& rect) {
    const std::uint32_t paper = picture.At(rect.right - 2, (rect.top + rect.bottom) / 2);
    std::pair<int, int> rows{-1, -1};
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint32_t pixel = picture.At(x, y);
            if (std::abs(Pixels::Red(pixel) - Pixels::Red(paper)) +
                    std::abs(Pixels::Green(pixel) - Pixels::Green(paper)) +
                    std::abs(Pixels::Blue(pixel) - Pixels::Blue(paper)) >
                150) {
                if (rows.first < 0) rows.first = y;
                rows.second = y;
                break;
            }
        }
    }
    return rows;
}

// A main window whose drawing tabs show a console's drawing, zoomed to its extents.
struct TabbedOwner {
    explicit TabbedOwner(CCadConsole* console) {
        EXPECT_TRUE(owner.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 20, 20, 0, 0));
        owner.UpdateLayout();
        tabs = owner.FindChildByName(L"oda_tabctrl");
        EXPECT_TRUE(view.Create(owner.GetHwnd(), WS_CHILD | WS_VISIBLE, tabs->GetWindowRect()));
        view.AttachConsole(console);
        PumpUntil([&] { return view.IsSetUp(); });
        view.ZoomExtents(true);
    }
    ~TabbedOwner() {
        view.AttachConsole(nullptr);
        owner.DestroyWindow();
    }
    SHostWnd owner{L"LAYOUT:test_owner"};
    SWindow* tabs = nullptr;
    CCadView view;
};

TEST_P(DialogsOnTheDesktop, TheSearchPopup) {
    TabbedOwner main(console.get());
    testing::Scripted<SDlgSearchText> popup;
    popup.on_run = [&](testing::Scripted<SDlgSearchText>& p) {
        p.FindChildByName(L"edit_srch_txt")->SetFocus();
        for (wchar_t c : std::wstring(L"卧室")) SendMessageW(p.GetHwnd(), WM_CHAR, c, 0);
        p.FindChildByName2<SListView>(L"lst_data")->SetSel(1, true);
        p.UpdateLayout();
        Shoot(p.GetHwnd(), nullptr, {"search", 461, 372}, main.owner.GetHwnd());
        // The second hit is a text on two lines: its row shows it on one line, placed as the
        // first row's text, nothing cut at the row's edges.
        const Pixels shown = Capture(p.GetHwnd());
        auto* list = p.FindChildByName2<SListView>(L"lst_data");
        std::vector<std::pair<int, int>> ink;
        for (int row = 0; row < 2; ++row) {
            CRect text = list->GetItemPanel(row)->GetItemRect();
            text.left += 60 * GetParam() / 100;  // the hit's number stays left of its text
            const std::pair<int, int> rows = InkRows(shown, text);
            EXPECT_GT(rows.first, text.top) << "row " << row;
            EXPECT_LT(rows.second, text.bottom - 1) << "row " << row;
            ink.push_back({rows.first - text.top, rows.second - text.top});
        }
        EXPECT_NEAR(ink[1].first, ink[0].first, GetParam() / 50 + 1);
        EXPECT_NEAR(ink[1].second, ink[0].second, GetParam() / 50 + 1);
        PostMessageW(p.GetHwnd(), WM_CLOSE, 0, 0);
    };
    popup.Run(console, main.tabs);
}

TEST_P(DialogsOnTheDesktop, TheSearchPopupShowsALongHitWholeBesideIt) {
    // One text far longer than the view is wide at a hit's usual fifty pixels.
    auto long_text = std::make_shared<CCadConsole>();
    Open(*long_text->GetCadData(), MakeDrawing("long_text.dxf", R"(
doc = ezdxf.new('R2010')
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (400, 0), (400, 300), (0, 300)], close=True)
msp.add_text('总平面图 北区住宅楼一层平面布置图 比例1:100 图号A-101', dxfattribs={'height': 5}).set_placement((20, 200))
doc.saveas(sys.argv[1])
)"));
    TabbedOwner main(long_text.get());
    testing::Scripted<SDlgSearchText> popup;
    popup.on_run = [&](testing::Scripted<SDlgSearchText>& p) {
        p.FindChildByName(L"edit_srch_txt")->SetFocus();
        for (wchar_t c : std::wstring(L"北区")) SendMessageW(p.GetHwnd(), WM_CHAR, c, 0);
        ASSERT_EQ(p.Adapter()->Hits().size(), 1u);
        p.FindChildByName2<SListView>(L"lst_data")->SetSel(0, true);
        p.UpdateLayout();
        Shoot(p.GetHwnd(), nullptr, {"search-long-hit", 461, 372}, main.owner.GetHwnd());
        // The hit's box on the screen: inside the view, and clear of the popup where the popup
        // leaves room to read it (at 200 % the popup covers nearly all of this small view).
        const SearchTextResult& hit = p.Adapter()->Hits()[0];
        const auto measure = std::make_shared<OdGsDbDrawContext>(long_text->GetCadData()->GetDatabase().get());
        const OdGeExtents3d drawn =
            SearchHitExtents(*OdDbEntityPtr(hit.entityId.safeOpenObject()), nullptr, measure.get());
        OdGsViewPtr view0 = main.view.GetRender().GetActiveView();
        POINT corners[2];
        for (int i = 0; i < 2; ++i) {
            const OdGePoint2d at = WorldToScreen(*view0, i ? drawn.maxPoint() : drawn.minPoint());
            corners[i] = POINT{static_cast<LONG>(std::lround(at.x)), static_cast<LONG>(std::lround(at.y))};
            ClientToScreen(main.view.GetHwnd(), &corners[i]);
        }
        const CRect shown(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                          std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
        const CRect view_rect = ScreenRectOf(main.view.GetHwnd());
        EXPECT_TRUE(view_rect.left <= shown.left && shown.right <= view_rect.right && view_rect.top <= shown.top &&
                    shown.bottom <= view_rect.bottom)
            << "the hit runs out of the view";
        EXPECT_GE(shown.Height(), 16) << "the hit is too small to read";
        if (GetParam() == 100) {
            EXPECT_TRUE(shown.Intersect(ScreenRectOf(p.GetHwnd())).IsRectEmpty()) << "the hit lies under the popup";
            EXPECT_GT(shown.Width(), view_rect.Width() / 2) << "the hit was made smaller than it need be";
        }
        PostMessageW(p.GetHwnd(), WM_CLOSE, 0, 0);
    };
    popup.Run(long_text, main.tabs);
}

INSTANTIATE_TEST_SUITE_P(Scales, DialogsOnTheDesktop, ::testing::Values(100, 200),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace SOUI
