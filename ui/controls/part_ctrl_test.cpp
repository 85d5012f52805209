/*
 * Tests a part inside a hosted window against layouts held in memory. Pages supplies the layouts
 * and the fixture opens a window whose part starts on page_home; the tests then change its src,
 * send it messages through a recording handler, or open further windows from the same resources.
 * They check which children a load removes and adds, which messages the handler keeps, that a
 * source cycle stops window creation, and that native child windows are made when a source arrives
 * on a live window.
 */
#include "ui/controls/part_ctrl.h"

#include <gtest/gtest.h>

#include "platform/soui/real_wnd.h"
#include "ui/controls/testing/controls_host.h"
#include "ui/controls/text_load_animate.h"

namespace SOUI {
namespace {

// The resources shared by the fixture's window and by the extra windows the cycle test opens. Line
// breaks inside some layouts are deliberate, because the expected error messages quote line
// numbers.
testing::ResourceFiles Pages() {
    testing::ResourceFiles files;
    files.Add("LAYOUT", "page_home", R"(<include><text name="home_title" pos="0,0,100,20">首页</text></include>)");
    // Two top-level children, so that a later load can be seen to remove the button and leave the
    // text.
    files.Add("LAYOUTGLOBAL", "part_main_bottom",
              R"(<include><button name="bottom_btn" pos="0,0,50,20"/><text name="bottom_text"/></include>)");
    // The root is not an include element, so LoadSource finds nothing to build from it.
    files.Add("LAYOUT", "no_include", R"(<page><text name="lost"/></page>)");
    // Both controls sit inside one window, which makes them a single first child: the next load
    // removes them together.
    files.Add("LAYOUT", "page_live", R"(<include><window name="live">
        <realwnd name="view" wndclass="odaView" pos="0,0,100,50"/>
        <textloadanimate name="loading" styleType="1" start="1"/>
      </window></include>)");
    // parts whose sources hold themselves again, directly, through another part or through an include
    files.Add("LAYOUT", "self_part", "<include>\n<part src='LAYOUT:self_part'/></include>");
    files.Add("LAYOUT", "ring_a", "<include><part src='LAYOUT:ring_b'/></include>");
    files.Add("LAYOUT", "ring_b", "<include>\n\n<part src='LAYOUT:ring_a'/></include>");
    files.Add("LAYOUT", "through_include", "<include>\n<include src='LAYOUT:holds_part'/></include>");
    files.Add("LAYOUT", "holds_part", "<include>\n\n\n<part src='LAYOUT:through_include'/></include>");
    files.Add("LAYOUT", "two_parts", "<include><part src='page_home'/><part src='page_home'/></include>");
    // Wraps each layout in a window of its own, such as host_self_part, whose root holds one part
    // with that source. ring_b and holds_part need no wrapper, being reached from the others.
    for (const char* name : {"self_part", "ring_a", "through_include", "two_parts"})
        files.Add("LAYOUT", std::string("host_") + name,
                  std::string("<SOUI><root><part src='LAYOUT:") + name + "'/></root></SOUI>");
    return files;
}

// Logs each call as text, so one comparison checks both the order and the decoded arguments.
class Recorder : public ISCtrlPartHandler {
public:
    using ISCtrlPartHandler::ISCtrlPartHandler;
    void OnInit() override { log.push_back("init"); }
    void OnCommand(UINT code, UINT id, LPARAM) override {
        log.push_back("command " + std::to_string(code) + " " + std::to_string(id));
    }
    LRESULT OnMessage(UINT message, WPARAM, LPARAM) override {
        log.push_back("message " + std::to_string(message - WM_USER));
        // Only WM_USER + 7 is taken. The others also return 42 but leave the flag false, so the
        // part passes them on to the caption.
        if (message == WM_USER + 7) GetPartCtrl()->SetMsgHandled(true);
        return 42;
    }
    LRESULT OnCopyData(WPARAM, LPARAM) override { return 0; }
    std::vector<std::string> log;
};

class Parts : public ::testing::Test {
protected:
    SCtrlPart& Part() { return ui.Get<SCtrlPart>(L"part_home"); }
    testing::ControlsHost ui{R"(<SOUI size="300,200"><root>
        <part name="part_home" pos="0,0,-0,100" src="page_home"/>
      </root></SOUI>)",
                             Pages()};
};

TEST_F(Parts, SourcesLoadTheIncludeOfTheirLayoutAndReplaceOnlyTheFirstChild) {
    EXPECT_TRUE(Part().IsClass(L"captionex"));
    EXPECT_TRUE(Part().IsClass(L"caption"));
    EXPECT_NE(Part().FindChildByName(L"home_title"), nullptr);
    Part().SetAttribute(L"src", L"LAYOUTGLOBAL:part_main_bottom");
    // The changed src took effect at once: the old title was the first child and is gone.
    EXPECT_EQ(Part().FindChildByName(L"home_title"), nullptr);
    EXPECT_NE(Part().FindChildByName(L"bottom_btn"), nullptr);
    EXPECT_EQ(Part().GetSource(), L"LAYOUTGLOBAL:part_main_bottom");
    // Only the first child of the earlier layout goes.
    Part().SetAttribute(L"src", L"page_home");
    EXPECT_EQ(Part().FindChildByName(L"bottom_btn"), nullptr);
    EXPECT_NE(Part().FindChildByName(L"bottom_text"), nullptr);
    EXPECT_NE(Part().FindChildByName(L"home_title"), nullptr);
    Part().SetAttribute(L"src", L"no_include");
    EXPECT_EQ(Part().FindChildByName(L"lost"), nullptr);
    // Before this load the children were bottom_text and home_title. The first was destroyed and
    // nothing was added, which leaves home_title alone.
    EXPECT_EQ(Part().GetChildrenCount(), 1u);
}

TEST_F(Parts, MessagesGoToTheHandlerWhichMayTakeThem) {
    Recorder handler(&ui.host, &Part());
    Part().SetHandler(&handler);
    // SetHandler alone produced this entry; no message has been sent by the test yet.
    EXPECT_EQ(handler.log, std::vector<std::string>{"init"});
    // MAKEWPARAM puts 12 in the low word and 3 in the high word. The part passes the high word
    // first, as the notify code, hence "command 3 12" in the log.
    Part().SSendMessage(WM_COMMAND, MAKEWPARAM(12, 3));
    BOOL handled = FALSE;
    EXPECT_EQ(Part().SSendMessage(WM_USER + 7, 0, 0, &handled), 42);
    EXPECT_TRUE(handled);
    Part().SSendMessage(WM_USER + 8, 0, 0, &handled);
    EXPECT_FALSE(handled);
    // Message 8 is logged although it was not taken: the handler sees a message before the caption
    // does.
    EXPECT_EQ(handler.log, (std::vector<std::string>{"init", "command 3 12", "message 7", "message 8"}));
}

// A part whose source holds the same part again would build itself for ever: the window's
// load fails instead, naming the file and line where the cycle closes.
TEST_F(Parts, ASourceLeadingBackToItsPartFailsTheLoadWithFileAndLine) {
    const struct {
        const wchar_t* layout;
        const wchar_t* message;
    } cases[] = {
        {L"LAYOUT:host_self_part", L"LAYOUT/self_part:2: the source \"LAYOUT:self_part\" leads back to itself"},
        {L"LAYOUT:host_ring_a", L"LAYOUT/ring_b:3: the source \"LAYOUT:ring_a\" leads back to itself"},
        {L"LAYOUT:host_through_include",
         L"LAYOUT/holds_part:4: the source \"LAYOUT:through_include\" leads back to itself"},
    };
    for (const auto& c : cases) {
        SHostWnd host(c.layout);
        // A null window is the sign of the failed load; the reason is then read from the
        // application's last error.
        EXPECT_EQ(host.Create(nullptr), nullptr) << ToUtf8(c.layout);
        EXPECT_EQ(ui.kit.app.LastError(), c.message);
    }
    // the same part twice side by side is no cycle
    SHostWnd twice(L"LAYOUT:host_two_parts");
    ASSERT_NE(twice.Create(nullptr), nullptr) << ToUtf8(ui.kit.app.LastError());
    EXPECT_NE(twice.FindChildByName(L"home_title", 4), nullptr);
    twice.DestroyWindow();
}

// Makes a plain native window for each real-window element, as the viewer's view handler does.
class ViewMaker : public IRealWndHandler {
public:
    HWND OnRealWndCreate(SRealWnd& element) override {
        made.push_back(element.GetWndClass());
        // The new window is a child of the window that contains the element, so that window must
        // already exist when the element asks for its view.
        return velmora::win32::testing::CreateTestWindow(&procedure, WS_CHILD, element.GetContainer()->GetHwnd());
    }
    void OnRealWndDestroy(SRealWnd&) override {}
    velmora::win32::testing::Procedure procedure;
    std::vector<std::wstring> made;
};

TEST_F(Parts, ASourceSetOnALiveWindowBringsItsElementsToLife) {
    ViewMaker views;
    ui.kit.app.SetRealWndHandler(&views);
    // The window is already open here, so the native view has to be made during this call and not
    // during window creation.
    Part().SetAttribute(L"src", L"LAYOUT:page_live");
    EXPECT_EQ(views.made, std::vector<std::wstring>{L"odaView"});
    auto& view = ui.Get<SRealWnd>(L"view");
    EXPECT_TRUE(IsWindow(view.GetRealHwnd()));
    auto& loading = ui.Get<STextLoadAnimateControl>(L"loading");
    EXPECT_EQ(loading.GetWindowText(), std::wstring(1, loading.FirstGlyph()));
    // Loading another source again does not make the remaining elements a second time.
    Part().SetAttribute(L"src", L"page_home");
    // This load destroyed the first child, and with it view and loading, so neither reference is
    // used from here on.
    EXPECT_EQ(views.made.size(), 1u);
    // views is a local and is destroyed before the fixture's application, which must not keep a
    // pointer to it.
    ui.kit.app.SetRealWndHandler(nullptr);
}

}  // namespace
}  // namespace SOUI
