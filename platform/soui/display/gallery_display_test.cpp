/*
 * Puts the whole gallery layout on a real desktop and compares the window's pixels with the same
 * layout rendered off screen. The application gets its resources and definitions first, then the
 * host is created and its tabs and file list are filled from code. Once the animation is stopped,
 * the picture is polled until both drawings agree, and the positions of the cards are checked
 * last. Without a desktop the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/chrome_tab_ctrl.h"
#include "platform/soui/gif_player.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/mc_list_view.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/display/display_fixture.h"
#include "testing/window_pixels.h"

// Declared before the namespaces are opened: inside SOUI the same line would declare a different
// function.
std::map<std::string, std::string> GalleryResources();

namespace SOUI {
namespace {

using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::testing::XDesktop;
using velmora::win32::HasDisplay;
using velmora::win32::NativeWindowId;
using velmora::win32::testing::PumpUntil;

// The rows of the gallery's file list.
class GalleryFiles : public SMcAdapterBase {
public:
    int getCount() override { return static_cast<int>(std::size(kRows)); }
    // Each found child is used without a null check, so the list's item template must contain all
    // three names. position must be 0 to 3, the range getCount() gives.
    void getView(int position, SWindow* item, pugi::xml_node) override {
        const Row& row = kRows[position];
        item->FindChildByName(L"col_name")->SetWindowText(row.name);
        item->FindChildByName(L"col_size")->SetWindowText(row.size);
        item->FindChildByName(L"col_state")->SetWindowText(row.state);
    }
    // Returns the same names that getView() looks up. Any column other than 0 and 1 counts as the
    // state column.
    std::wstring GetColumnName(int column) const override {
        return column == 0 ? L"col_name" : column == 1 ? L"col_size" : L"col_state";
    }

private:
    struct Row {
        const wchar_t *name, *size, *state;
    };
    static constexpr Row kRows[] = {{L"一层平面图.dwg", L"120 KB", L"等待转换"},
                                    {L"二层平面图 A-02.dwg", L"157 KB", L"转换中 45%"},
                                    {L"立面图与剖面图汇总.dwg", L"194 KB", L"已完成"},
                                    {L"总平面图.dxf", L"231 KB", L"失败：文件损坏"}};
};

TEST(KitGallery, EveryControlShowsOnTheDesktop) {
    XDesktop desktop;
    if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    SApplication app(L"VelmoraGallery");
    auto provider = std::make_unique<SResProviderEmbedded>();
    std::wstring error;
    // The provider is filled before the application takes ownership of it, and both steps come
    // before InitUiDef(), which looks up UIDEF:init by name.
    ASSERT_TRUE(provider->Init(GalleryResources(), error)) << ToUtf8(error);
    app.AddResProvider(std::move(provider));
    ASSERT_TRUE(app.InitUiDef(L"UIDEF:init")) << ToUtf8(app.LastError());

    SHostWnd host(L"LAYOUT:gallery");
    ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 80, 60, 0, 0)) << ToUtf8(app.LastError());
    auto* tabs = host.FindChildByName2<SChromeTabCtrl>(L"tab_docs");
    ASSERT_NE(tabs, nullptr);
    for (const wchar_t* title : {L"首页布局.dwg", L"平面图 A-01.dwg", L"立面图与剖面图汇总 B-07.dwg"})
        tabs->InsertTab(title);
    // Tabs count from 0, so this is the second title, the one whose file name the tip spells out
    // with its folder.
    tabs->GetTab(1)->SetAttribute(L"tip", L"/home/设计/图纸/平面图 A-01.dwg");
    tabs->SetCurSel(1);
    auto* files = host.FindChildByName2<SMCListView>(L"lst_files");
    ASSERT_NE(files, nullptr);
    ASSERT_TRUE(files->SetAdapter(std::make_shared<GalleryFiles>()));
    // A still frame, so the window and the kit's own drawing can be compared.
    host.FindChildByName2<SGifPlayer>(L"gif_loading")->Stop();

    const unsigned long xid = NativeWindowId(host.GetHwnd());
    ASSERT_NE(xid, 0u);
    RECT client;
    ::GetClientRect(host.GetHwnd(), &client);
    // Create() was given 0 for width and height, so the size to compare is read back from the
    // window.
    const int width = client.right, height = client.bottom;
    Pixels shown;
    // Draws the expected picture anew on each poll, so a control that changes while messages are
    // pumped is compared in its current state. The capture goes to the outer variable, which the
    // screenshot below reuses.
    auto matches = [&] {
        SOffscreen expected(width, height);
        host.RenderTo(expected.target(), CRect(0, 0, width, height));
        shown = CaptureWindow(xid);
        // The sizes must agree before the loops run, since both pictures are read with the same
        // coordinates.
        if (shown.width != width || shown.height != height) return false;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t a = shown.At(x, y), b = expected.Pixel(x, y);
                for (int shift = 0; shift < 32; shift += 8) {
                    // Each of the four channels may differ by 2 for rounding: 0x80 against 0x82
                    // passes, against 0x83 fails.
                    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
                        return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(PumpUntil(matches)) << "the window does not show the kit's drawing";
    // Every card of the gallery is laid out inside the window, one below the other.
    int bottom = 0;
    // The names must stay in order from top to bottom, because each card is checked against the
    // bottom of the one before it. Cards may touch but not overlap.
    for (const wchar_t* card : {L"card_controls", L"card_edits", L"card_tabs", L"card_lists"}) {
        const CRect r = host.FindChildByName(card)->GetWindowRect();
        EXPECT_GE(r.top, bottom) << ToUtf8(card);
        EXPECT_LE(r.bottom, height) << ToUtf8(card);
        bottom = r.bottom;
    }

    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"))
        shown.SavePng(std::string(folder) + "/soui-gallery.png");
}

}  // namespace
}  // namespace SOUI
