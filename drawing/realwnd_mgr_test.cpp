#include "drawing/realwnd_mgr.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "drawing/cad_console_base.h"
#include "drawing/cad_view.h"
#include "drawing/drawing_resources.h"
#include "drawing/drawing_test_support.h"
#include "foundation/text_conversion.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/real_wnd.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/test_window.h"
#include "testing/samples.h"

namespace {

using velmora::win32::testing::PumpPending;

// A kit host whose layout takes the drawing page, and a second real window of another class.
class HostedView : public drawing_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(AddDrawingResources(kit));
        auto provider = std::make_unique<SOUI::SResProviderEmbedded>();
        std::wstring error;
        ASSERT_TRUE(provider->Init(
            {{"uires.idx", R"(<resource><LAYOUT><file name="main" path="main.xml"/></LAYOUT></resource>)"},
             {"main.xml", R"(<SOUI size="400,300"><root layout="vbox">
                                       <window size="-2,40"/>
                                       <window name="page" size="-2,-2"><include src="LAYOUT:page_oda"/></window>
                                       <realwnd name="other" size="-2,0" wndclass="odaview"/>
                                     </root></SOUI>)"}},
            error));
        kit.AddResProvider(std::move(provider));
        kit.SetRealWndHandler(&handler);
        host = std::make_unique<SOUI::SHostWnd>(L"LAYOUT:main");
        ASSERT_TRUE(host->Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) << SOUI::ToUtf8(kit.LastError());
        PumpPending();
        host->UpdateLayout();
        PumpPending();
    }
    void TearDown() override {
        if (host) host->DestroyWindow();
        host.reset();
        HostTest::TearDown();
    }
    SOUI::SRealWnd& Element(const wchar_t* name) { return *host->FindChildByName2<SOUI::SRealWnd>(name); }

    SOUI::SApplication kit{L"VelmoraDrawingTest"};
    CRealwndMgr handler;
    std::unique_ptr<SOUI::SHostWnd> host;
};

TEST_F(HostedView, ThePageMakesAViewFillingItsElementAndOnlyForItsClass) {
    auto* view = static_cast<CCadView*>(Element(L"main_cadview").GetData());
    ASSERT_TRUE(view);
    EXPECT_EQ(Element(L"main_cadview").GetRealHwnd(), view->GetHwnd());
    EXPECT_EQ(GetParent(view->GetHwnd()), host->GetHwnd());
    EXPECT_TRUE(GetWindowLongW(view->GetHwnd(), GWL_STYLE) & WS_CHILD);
    RECT placed{};
    GetWindowRect(view->GetHwnd(), &placed);
    POINT origin{0, 0};
    ClientToScreen(host->GetHwnd(), &origin);
    EXPECT_EQ(
        SOUI::CRect(placed.left - origin.x, placed.top - origin.y, placed.right - origin.x, placed.bottom - origin.y),
        SOUI::CRect(0, 40, 400, 300));
    // letter case counts
    EXPECT_EQ(Element(L"other").GetData(), nullptr);
    EXPECT_EQ(Element(L"other").GetRealHwnd(), nullptr);

    // shown and set up on attach, then gone with its page
    CCadConsoleBase console;
    ASSERT_TRUE(console.GetCadData()->ReadDrawingFile(
        Utf82W((velmora::testing::SamplesDir() / "corpus/example_2000.dwg").string())));
    view->AttachConsole(&console);
    EXPECT_TRUE(view->IsSetUp());
    const HWND hwnd = view->GetHwnd();
    host->FindChildByName(L"page")->DestroyAllChildren();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(console.GetView(), nullptr) << "the destroyed view let go of its console";
}

}  // namespace
