/*
 * Checks how elements answer attribute text, how layouts and markup become a tree, how disabling
 * reaches the children, and how load errors and unknown attributes are reported. Layouts and
 * definitions are in-memory strings put into a ResourceFiles, from which each test builds its
 * application; the elements, host windows and lookups then work through that application. The
 * application therefore comes first in a test, and the resources are added before it. Results are
 * read back through the public getters, the application's last error or the captured debug output,
 * so the line breaks inside the strings matter wherever a message carries a line number.
 */
#include "platform/soui/window.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/soui/host_wnd.h"
#include "platform/soui/tab_ctrl.h"
#include "platform/soui/testing/control_host.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/debug_output.h"

namespace SOUI {
namespace {

using testing::KitApp;
using testing::ResourceFiles;

// The names here must match what LAYOUT:page refers to: the page test reads back "OK", id 1, font
// size 20 and height 40, and takes all four from these definitions.
constexpr char kUiDef[] = R"(<uidef>
  <font face="Sans" size="13"/>
  <unit defaultUnit="dp"/>
  <string><title>标题</title><ok value="OK"/></string>
  <color><accent>#12345678</accent></color>
  <id><btn_ok value="1"/></id>
  <style><class name="cls_big" font="size:20" colorText="#ff0000" height="40"/></style>
  <objattr><caption colorBkgnd="#010203"/></objattr>
</uidef>)";

class Windows : public ::testing::Test {
protected:
    // Runs afresh for each test, as gtest builds a new fixture every time, so the files one test
    // adds are not seen by the next.
    Windows() {
        files.Add("UIDEF", "init", kUiDef);
        files.Add("LAYOUT", "part", R"(<include><window name="from_part" id="77"/><caption name="cap"/></include>)");
        files.Add("LAYOUT", "page", R"(<SOUI size="300,200"><root>
            <window name="box" layout="vbox">
              <window name="btn_ok" text="@string/ok" colorBkgnd="@color/accent"/>
              <include src="LAYOUT:part"/>
              <window name="big" class="cls_big" colorText="#00ff00"/>
            </window>
          </root></SOUI>)");
    }
    // A fixture member, so it outlives the application each test makes from it as a local.
    ResourceFiles files;
};

// S_FALSE stands both for a value taken without redraw and for an unknown name, so the return
// codes alone cannot tell "visible" from "unknown_attr". The getters after the loop settle that.
TEST_F(Windows, AttributesAnswerRedrawTakenOrRefused) {
    KitApp kit(files, L"UIDEF:init");
    ASSERT_TRUE(kit.ok) << kit.app.LastError();
    SWindow w;
    // The rows run in order on one element, so a later row meets the state the earlier ones left.
    // Moving a refused value ahead of the good one for the same name would weaken the checks that
    // follow the loop.
    const struct {
        const wchar_t* name;
        const wchar_t* value;
        HRESULT expected;
    } cases[] = {
        {L"colorBkgnd", L"#ffffff", S_OK},
        {L"COLORBKGND", L"#000", S_OK},
        {L"colorBkgnd", L"white", E_INVALIDARG},
        {L"id", L"0x10", S_FALSE},
        {L"id", L"ten", E_INVALIDARG},
        {L"name", L"n", S_FALSE},
        {L"size", L"10,20", S_OK},
        {L"size", L"10", E_INVALIDARG},
        {L"width", L"-2", S_OK},
        {L"pos", L"0,0,@10,@10", S_OK},
        {L"pos", L"1,2,3", E_INVALIDARG},
        {L"margin", L"1,2", S_OK},
        {L"font", L"face:宋体,size:14", S_OK},
        {L"font", L"size:x", E_INVALIDARG},
        {L"alpha", L"300", E_INVALIDARG},
        {L"round", L"4,6", S_OK},
        {L"skin", L"no_such_skin", E_INVALIDARG},
        {L"visible", L"false", S_FALSE},
        {L"Enable", L"0", S_FALSE},
        {L"unknown_attr", L"1", S_FALSE},
        {L"align", L"center", S_OK},
        {L"layout", L"grid", E_INVALIDARG},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w.SetAttribute(c.name, c.value), c.expected) << ToUtf8(c.name) << "=" << ToUtf8(c.value);
    }
    // 0x10 is read as hexadecimal, giving 16, and the refused "ten" that came after it left the id
    // alone.
    EXPECT_EQ(w.GetID(), 16);
    EXPECT_FALSE(w.IsVisible());
    EXPECT_TRUE(w.IsDisabled());
    EXPECT_EQ(w.GetFont().face, L"宋体");
    // Still 14 because "size:x" was refused without disturbing the font set just before it.
    EXPECT_EQ(w.GetFont().size, 14);
}

TEST_F(Windows, LayoutsApplyDefinitionsStylesIncludesAndNamedIds) {
    KitApp kit(files, L"UIDEF:init");
    ASSERT_TRUE(kit.ok) << kit.app.LastError();
    SHostWnd host(L"LAYOUT:page");
    ASSERT_TRUE(host.Create(nullptr)) << kit.app.LastError();

    SWindow* ok = host.FindChildByName(L"btn_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetWindowText(), L"OK");
    // The layout gives btn_ok no id attribute; the number is found by the element's name.
    EXPECT_EQ(ok->GetID(), 1);  // from the named-id table
    EXPECT_EQ(host.FindChildByID(1), ok);

    SWindow* from_part = host.FindChildByID(77);
    ASSERT_NE(from_part, nullptr);
    EXPECT_EQ(from_part->GetName(), L"from_part");
    // An include adds no level of its own: the children of the part hang directly under the
    // element that holds the include.
    EXPECT_EQ(from_part->GetParent(), host.FindChildByName(L"box"));
    EXPECT_EQ(host.FindChildByClass(L"caption"), host.FindChildByName(L"cap"));
    // Depth 1 from the host reaches "box" and stops there; from_part is one level further down, so
    // depth 2 finds it.
    EXPECT_EQ(host.FindChildByName(L"from_part", 1), nullptr);  // not a direct child
    EXPECT_EQ(host.FindChildByName(L"from_part", 2), from_part);

    // The style sets the font and height; the element's own colour wins over the style's.
    SWindow* big = host.FindChildByName(L"big");
    // Brings the layout up to date so that the rectangle read below is the final one.
    host.UpdateLayout();
    EXPECT_EQ(big->GetFont().size, 20);
    // The style names only a size, so the face still comes from the font in the definitions while
    // 20 replaces its 13.
    EXPECT_EQ(big->GetFont().face, L"Sans");
    EXPECT_EQ(big->GetTextColor(), RGBA(0, 255, 0, 255));
    EXPECT_EQ(big->GetWindowRect().Height(), 40);
}

TEST_F(Windows, ChildrenFromMarkupJoinTheTree) {
    KitApp kit(files, L"UIDEF:init");
    SWindow root;
    // Markup may hold several elements side by side; both are added, and the first is what comes
    // back.
    SWindow* first = root.CreateChildren(L"<window name='a'/><caption name='b' text='x'/>");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), L"a");
    EXPECT_EQ(root.GetChildrenCount(), 2u);
    // A caption answers to "window" as well, since IsClass also accepts the base classes.
    EXPECT_TRUE(root.FindChildByName(L"b")->IsClass(L"window"));
    // The element is gone after this, so `first` must not be used again; only the count is read.
    EXPECT_TRUE(root.DestroyChild(first));
    EXPECT_EQ(root.GetChildrenCount(), 1u);
    EXPECT_EQ(root.CreateChildren(L"<window"), nullptr);
}

// A disabled row shows each of its elements disabled, whatever their own state, and an
// enabled row gives them back their own look.
TEST_F(Windows, ADisabledParentDrawsItsChildrenDisabled) {
    KitApp kit(files, L"UIDEF:init");
    SWindow row;
    SWindow* button = row.CreateChildren(L"<button colorText='#102030' colorTextDisable='#a0a0a0'/>");
    ASSERT_NE(button, nullptr);
    // Hover is set along with the check mark to show that disabling hides the one and keeps the
    // other. The markup gives no hover colour, so the normal text colour is expected while
    // hovered.
    button->ModifyState(WndState_Hover | WndState_Check, 0);
    EXPECT_EQ(button->GetTextColor(), RGBA(0x10, 0x20, 0x30, 255));
    EXPECT_EQ(button->GetDrawState(), DWORD(WndState_Hover | WndState_Check));

    row.EnableWindow(false);
    EXPECT_EQ(button->GetTextColor(), RGBA(0xa0, 0xa0, 0xa0, 255));
    // Stored state is Hover and Check; drawn under a disabled row it loses Hover, gains Disable
    // and keeps Check.
    EXPECT_EQ(button->GetDrawState(), DWORD(WndState_Disable | WndState_Check));
    EXPECT_FALSE(button->IsDisabled());  // its own state is kept for when the row comes back

    row.EnableWindow(true);
    EXPECT_EQ(button->GetTextColor(), RGBA(0x10, 0x20, 0x30, 255));
}

TEST_F(Windows, BadLayoutsFailTheWindowNamingFileAndLine) {
    files.Add("LAYOUT", "broken", "<SOUI>\n<root>\n<window>\n</root>\n</SOUI>");
    files.Add("LAYOUT", "unknown", "<SOUI>\n<root>\n  <window/>\n  <buton name='x'/>\n</root></SOUI>");
    files.Add("LAYOUT", "missing_include", "<SOUI><root>\n<include src='LAYOUT:nowhere'/></root></SOUI>");
    files.Add("LAYOUT", "bad_host", "<SOUI size='big'><root/></SOUI>");
    files.Add("UIDEF", "bad_skin", "<uidef><skin>\n<imglst name='a' src='PNG:missing'/></skin></uidef>");
    // Includes and sources that lead back to themselves, directly or through others.
    files.Add("LAYOUT", "self", "<SOUI><root>\n<include src='LAYOUT:self_part'/></root></SOUI>");
    files.Add("LAYOUT", "self_part", "<include>\n<window><include src='LAYOUT:self_part'/></window></include>");
    files.Add("LAYOUT", "ring", "<SOUI><root><include src='LAYOUT:ring_a'/></root></SOUI>");
    files.Add("LAYOUT", "ring_a", "<include><include src='LAYOUT:ring_b'/></include>");
    files.Add("LAYOUT", "ring_b", "<include>\n\n<include src='LAYOUT:ring_a'/></include>");
    files.Add("LAYOUT", "twice", "<SOUI><root><include src='LAYOUT:part'/><include src='LAYOUT:part'/></root></SOUI>");
    files.Add("UIDEF", "skin_loop", "<uidef><skin src='UIDEF:skins_a'/></uidef>");
    files.Add("UIDEF", "skins_a", "<skin src='UIDEF:skins_b'/>");
    files.Add("UIDEF", "skins_b", "\n<skin src='UIDEF:skins_a'/>");
    files.Add("UIDEF", "skin_self", "<uidef><skin src='UIDEF:skins_self'/></uidef>");
    files.Add("UIDEF", "skins_self", "<skin src='UIDEF:skins_self'/>");
    // Made without definitions; the broken ones are loaded through InitUiDef further down.
    KitApp kit(files);
    const struct {
        const wchar_t* layout;
        const wchar_t* message_part;
    } cases[] = {
        {L"LAYOUT:broken", L"LAYOUT/broken:4: "},
        {L"LAYOUT:unknown", L"LAYOUT/unknown:4: unknown element class \"buton\""},
        {L"LAYOUT:missing_include", L"LAYOUT/missing_include:2: cannot include \"LAYOUT:nowhere\""},
        {L"LAYOUT:bad_host", L"LAYOUT/bad_host:1: window attribute size"},
        {L"LAYOUT:not_there", L"no resource LAYOUT:not_there"},
        {L"LAYOUT:self", L"LAYOUT/self_part:2: the include of \"LAYOUT:self_part\" leads back to itself"},
        {L"LAYOUT:ring", L"LAYOUT/ring_b:3: the include of \"LAYOUT:ring_a\" leads back to itself"},
    };
    for (const auto& c : cases) {
        SHostWnd host(c.layout);
        EXPECT_EQ(host.Create(nullptr), nullptr) << ToUtf8(c.layout);
        // Read before the next row, whose failure leaves its own message as the last error.
        EXPECT_NE(kit.app.LastError().find(c.message_part), std::wstring::npos) << ToUtf8(kit.app.LastError());
    }
    // the same part twice side by side is no cycle
    SHostWnd twice(L"LAYOUT:twice");
    ASSERT_NE(twice.Create(nullptr), nullptr) << ToUtf8(kit.app.LastError());
    // Both copies of the part carry the same name and id, and the two lookups must settle on the
    // same copy.
    EXPECT_EQ(twice.FindChildByName(L"from_part", 2), twice.FindChildByID(77));
    EXPECT_NE(twice.FindChildByName(L"cap"), nullptr);

    const struct {
        const wchar_t* uidef;
        const wchar_t* message_part;
    } definitions[] = {
        {L"UIDEF:bad_skin", L"UIDEF/bad_skin:2: skin attribute src"},
        {L"UIDEF:skin_loop", L"UIDEF/skins_b:2: the section's source \"UIDEF:skins_a\" leads back to itself"},
        {L"UIDEF:skin_self", L"UIDEF/skins_self:1: the section's source \"UIDEF:skins_self\" leads back to itself"},
    };
    for (const auto& d : definitions) {
        EXPECT_FALSE(kit.app.InitUiDef(d.uidef)) << ToUtf8(d.uidef);
        EXPECT_NE(kit.app.LastError().find(d.message_part), std::wstring::npos) << ToUtf8(kit.app.LastError());
    }
}

// An element that counts how often it was told that its window exists.
class ReadyProbe : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"readyprobe";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    // A function-level static shared by every probe in the process and never cleared, so an
    // element name must stay unique to one place for its count to mean anything.
    static std::map<std::wstring, int>& Counts() {
        static std::map<std::wstring, int> counts;
        return counts;
    }

protected:
    // Counting by name works because an element is made ready after its attributes are in; told
    // earlier, it would be counted under an empty name.
    void OnContainerReady() override { ++Counts()[GetName()]; }
};

TEST(ElementsMadeInALiveWindow, AreMadeReadyOnceWhateverWayTheyArrive) {
    testing::ResourceFiles files;
    files.Add("LAYOUT", "page_probe", R"(<include><page name="pg"><readyprobe name="in_layout_page"/></page></include>)");
    // The callback registers the probe class with the application. Without it <readyprobe> would
    // be an unknown element class and the layout would fail to load.
    testing::ControlHost ui(R"(<SOUI size="300,200"><root>
        <readyprobe name="at_load"><readyprobe name="child_at_load"/></readyprobe>
        <tabctrl name="tabs" pos="0,0,300,200"/>
      </root></SOUI>)",
                            files, [](SApplication& app) { app.RegisterWindowClass<ReadyProbe>(); });
    auto& counts = ReadyProbe::Counts();
    SWindow& root = ui.Get(L"at_load");
    auto& tabs = ui.Get<STabCtrl>(L"tabs");
    pugi::xml_document node;
    node.load_string(R"(<x><readyprobe name="from_node"><readyprobe name="under_node"/></readyprobe></x>)");
    // The children of <x> are built, not <x> itself, so from_node lands directly under at_load and
    // brings under_node with it.
    ASSERT_TRUE(root.CreateChildren(node.child("x")));
    ASSERT_NE(root.CreateChildren(L"<readyprobe name='from_markup'/>"), nullptr);
    ASSERT_NE(tabs.InsertItem(L"<page><readyprobe name='in_page'/></page>"), nullptr);
    ASSERT_NE(tabs.InsertItemFromLayout(L"LAYOUT:page_probe"), nullptr);
    for (const wchar_t* name : {L"at_load", L"child_at_load", L"from_node", L"under_node", L"from_markup", L"in_page",
                                L"in_layout_page"}) {
        // Exactly 1 catches both faults: an element never told reads as 0, since the map creates a
        // missing entry, and one told again by an outer step reads as 2.
        EXPECT_EQ(counts[name], 1) << ToUtf8(name);
    }
    // A detached tree waits for a window.
    SWindow detached;
    // This element has no host above it, so it is built but not made ready.
    ASSERT_NE(detached.CreateChildren(L"<readyprobe name='detached'/>"), nullptr);
    EXPECT_EQ(counts[L"detached"], 0);
}

TEST(LayoutAttributes, AnUnknownAttributeIsToldOnceWithTheLayoutsFileAndLine) {
    testing::ResourceFiles files;
    files.Add("LAYOUT", "odd", "<SOUI size=\"200,100\"><root>\n"
                               "  <window name=\"a\" colourBkgnd=\"#fff\"/>\n"
                               "  <tabctrl name=\"t\" tabSize=\"10,10\" tabWidht=\"3\">\n"
                               "    <page title=\"p\" tabStop=\"0\"/>\n"
                               "  </tabctrl>\n"
                               "</root></SOUI>");
    testing::KitApp kit(files);
    // Has to be in place before the first host is created, as the messages come out while the
    // layout loads.
    velmora::win32::ScopedDebugCapture debug;
    // The same layout is loaded twice by one application; the second load must add no further
    // messages.
    for (int i = 0; i < 2; ++i) {
        SHostWnd host(L"LAYOUT:odd");
        ASSERT_TRUE(host.Create(nullptr)) << ToUtf8(kit.app.LastError());
    }
    std::vector<std::wstring> told;
    for (const auto& text : debug.Texts()) {
        if (text.find(L"unknown attribute") != std::wstring::npos) told.push_back(text);
    }
    // Comparing the whole list checks number and order too: two misspelt names give two messages
    // despite two loads, and "title" and "tabStop" on the page give none.
    EXPECT_EQ(told, (std::vector<std::wstring>{L"LAYOUT/odd:2: unknown attribute \"colourBkgnd\" of <window>\n",
                                               L"LAYOUT/odd:3: unknown attribute \"tabWidht\" of <tabctrl>\n"}));
}

}  // namespace
}  // namespace SOUI
