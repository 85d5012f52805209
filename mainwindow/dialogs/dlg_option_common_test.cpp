/*
 * Runs the options dialog modally against a temporary environment and checks what it shows, stores
 * and reports. Each test makes a COptionCommon, gives a scripted dialog an on_run that works the
 * controls and ends the dialog, and compares afterwards. Results are read from three places: the
 * options object, the text of the toast, and the files the association program leaves in the XDG
 * folders. The fixture creates the toast before a test and deletes it afterwards, so no text
 * carries over.
 */
#include "mainwindow/dialogs/dlg_option_common.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/controller/option_common.h"
#include "app/core/toast_instance.h"
#include "foundation/text_conversion.h"
#include "mainwindow/dialogs/testing/dialogs_app.h"
#include "platform/soui/tab_ctrl.h"
#include "platform/win32/input.h"
#include "testing/temp_environment.h"
#include "ui/controls/combo_box_ex.h"
#include "ui/framework/toast.h"

namespace SOUI {
namespace {

namespace fs = std::filesystem;
using Dialog = testing::Scripted<SDlgOptionCommon>;

class CommonOptions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.ok) << ToUtf8(app.app.LastError());
        // Apply reports through this toast, so it has to exist before a dialog is applied; Toasted
        // reads its text back.
        ASSERT_TRUE(ToastInstance().CreateHidden());
    }
    void TearDown() override { DeleteToastInstance(); }

    std::wstring IniPath() const { return Utf82W((env.tempDir() / "option_common.ini").string()); }
    fs::path MimeApps() const { return env.configHome() / "mimeapps.list"; }
    // Gives an empty string when the file cannot be opened, so a search in it simply finds
    // nothing.
    static std::string Read(const fs::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The text the toast shows now.
    static std::wstring Toasted() {
        // Joins the texts of all children of wnd_tip in order; without that window the result is
        // empty.
        SWindow* lines = ToastInstance().FindChildByName(L"wnd_tip");
        std::wstring text;
        for (std::size_t i = 0; lines && i < lines->GetChildrenCount(); ++i) text += lines->GetChild(i)->GetWindowText();
        return text;
    }
    static std::vector<std::wstring> Items(Dialog& d, const wchar_t* name) {
        auto* combo = d.FindChildByName2<SComboBoxEx>(name);
        std::vector<std::wstring> items;
        for (int i = 0; i < combo->GetCount(); ++i) items.push_back(combo->GetLBText(i));
        return items;
    }
    // Gives an empty string for a list without a choice, which is what the case with 9 decimals
    // expects.
    static std::wstring Chosen(Dialog& d, const wchar_t* name) {
        auto* combo = d.FindChildByName2<SComboBoxEx>(name);
        return combo->GetCurSel() < 0 ? L"" : combo->GetLBText(combo->GetCurSel());
    }

    // Declared before app, so the temporary environment is in place before the application is
    // built and is destroyed after it.
    velmora::testing::TempEnvironment env;
    testing::DialogsApp app;
};

// The order matters as well as the texts: the tests select by position, where 0 is 1:1 and 3 is
// 1:1000.
const std::vector<std::wstring> kFixedScales = {L"1:1（毫米）", L"1:10（厘米）", L"1:100（分米）", L"1:1000（米）",
                                                L"1:10000"};

TEST_F(CommonOptions, TheListsShowTheStoredScaleAndDecimals) {
    const struct {
        const char* what;
        int numerator, denominator, decimals;
        std::wstring extra_item;  // after the five fixed ones
        std::wstring scale, shown_decimals;
    } cases[] = {
        {"1:1, 2 decimals", 1, 1, 2, L"", L"1:1（毫米）", L"0.00"},
        {"1:100", 1, 100, 0, L"", L"1:100（分米）", L"0"},
        {"enlarging 5:1", 5, 1, 6, L"5:1", L"5:1", L"0.000000"},
        // picked on screen: not in the list, yet shown and kept
        {"reducing 1:250", 1, 250, 3, L"1:250", L"1:250", L"0.000"},
        {"a denominator of 0 counts as 1", 1, 0, 1, L"", L"1:1（毫米）", L"0.0"},
        {"decimals outside the list", 1, 10, 9, L"", L"1:10（厘米）", L""},
    };
    for (const auto& c : cases) {
        COptionCommon options(IniPath());
        options.scale_numerator = c.numerator;
        options.scale_denominator = c.denominator;
        options.decimals = c.decimals;
        Dialog dialog(&options, true, SDlgOptionCommon::kDimensionPage);
        // The second list is read after switching to the other page and back, which must neither
        // add items nor lose any.
        std::vector<std::wstring> scales, scales_after_switch;
        std::wstring scale, decimals;
        dialog.on_run = [&](Dialog& d) {
            scales = Items(d, L"cbx_dim_scale");
            scale = Chosen(d, L"cbx_dim_scale");
            decimals = Chosen(d, L"cbx_dim_dotted");
            testing::Click(d, L"btn_option_common");
            testing::Click(d, L"btn_option_dim");
            scales_after_switch = Items(d, L"cbx_dim_scale");
            d.EndDialog(SDlgOptionCommon::kCancelled);
        };
        dialog.DoModal(app.owner);
        std::vector<std::wstring> expected = kFixedScales;
        // A stored scale outside the fixed five comes last: 5:1 gives six items, 1:100 only five.
        if (!c.extra_item.empty()) expected.push_back(c.extra_item);
        EXPECT_EQ(scales, expected) << c.what;
        EXPECT_EQ(scales_after_switch, expected) << c.what;
        EXPECT_EQ(scale, c.scale) << c.what;
        EXPECT_EQ(decimals, c.shown_decimals) << c.what;
    }
}

TEST_F(CommonOptions, EachCallerGetsItsPageAndButton) {
    const struct {
        const char* what;
        bool show_set_scale;
        int page;
        INT_PTR code;
    } cases[] = {
        {"caption menu", false, SDlgOptionCommon::kGeneralPage, SDlgOptionCommon::kCancelled},
        {"dimension options", true, SDlgOptionCommon::kDimensionPage, SDlgOptionCommon::kPickScale},
    };
    for (const auto& c : cases) {
        COptionCommon options(IniPath());
        options.scale_numerator = 1;
        options.scale_denominator = 100;
        Dialog dialog(&options, c.show_set_scale, c.page);
        // -1 is no page, so the check below fails if on_run never reads the tab.
        int shown_page = -1;
        // Starts as the opposite of what is expected, so the check cannot pass unless the button
        // was really read.
        bool button_visible = !c.show_set_scale;
        dialog.on_run = [&](Dialog& d) {
            shown_page = d.FindChildByName2<STabCtrl>(L"tab_option")->GetCurSel();
            button_visible = d.FindChildByName(L"btn_set_scale")->IsVisible(true);
            // Position 0 is 1:1. Had the dialog applied it, the stored denominator would turn from
            // 100 into 1, which the last check would notice.
            d.FindChildByName2<SComboBoxEx>(L"cbx_dim_scale")->SetCurSel(0);
            if (c.show_set_scale) {
                testing::Click(d, L"btn_set_scale");
            } else {
                testing::Click(d, L"btn_set_cancel");
            }
        };
        EXPECT_EQ(dialog.DoModal(app.owner), c.code) << c.what;
        EXPECT_EQ(shown_page, c.page) << c.what;
        EXPECT_EQ(button_visible, c.show_set_scale) << c.what;
        EXPECT_EQ(options.scale_denominator, 100) << c.what << ": nothing applied";
    }
}

TEST_F(CommonOptions, CancelAfterChangingEveryControlChangesNothing) {
    // The three ways out that cancel: the cancel button, the close button and Escape.
    for (const auto& end : std::vector<std::function<void(Dialog&)>>{
             [](Dialog& d) { testing::Click(d, L"btn_set_cancel"); },
             [](Dialog& d) { testing::Click(d, L"btn_close"); },
             [](Dialog& d) {
                 // The key is posted, not sent, so the dialog's message loop handles it after
                 // on_run has returned; the focus is set first so that the dialog gets it.
                 SetFocus(d.GetHwnd());
                 PostMessageW(d.GetHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
             }}) {
        COptionCommon options(IniPath());
        Dialog dialog(&options, false, SDlgOptionCommon::kGeneralPage);
        dialog.on_run = [&](Dialog& d) {
            testing::Click(d, L"check_default_soft");
            testing::Click(d, L"check_newfile_remind");
            testing::Click(d, L"btn_option_dim");
            // Position 3 is 1:1000 and position 5 below is five decimals; both differ from the 1:1
            // and two decimals expected to remain.
            d.FindChildByName2<SComboBoxEx>(L"cbx_dim_scale")->SetCurSel(3);
            d.FindChildByName2<SComboBoxEx>(L"cbx_dim_dotted")->SetCurSel(5);
            end(d);
        };
        EXPECT_EQ(dialog.DoModal(app.owner), SDlgOptionCommon::kCancelled);
        // These are the values the options had before the dialog opened, so each click and
        // selection above would show here if it had been stored.
        EXPECT_TRUE(options.default_viewer);
        EXPECT_TRUE(options.IsNewFileRemindOn());
        EXPECT_EQ(options.scale_denominator, 1);
        EXPECT_EQ(options.decimals, 2);
        EXPECT_FALSE(fs::exists(MimeApps())) << "the association program ran";
    }
}

// The association program beside the test program runs against the test's own XDG folders.
TEST_F(CommonOptions, ApplyRunsTheAssociationProgramAndSaysWhetherItWorked) {
    COptionCommon options(IniPath());
    // 1:250 is not one of the fixed scales, so the list gets it as a sixth item and selects it.
    options.scale_numerator = 1;
    options.scale_denominator = 250;
    Dialog apply(&options, false, SDlgOptionCommon::kGeneralPage);
    apply.on_run = [&](Dialog& d) {
        testing::Click(d, L"check_newfile_remind");  // on by default: now off
        testing::Click(d, L"btn_option_dim");
        // Positions equal the number of decimals, so this picks three.
        d.FindChildByName2<SComboBoxEx>(L"cbx_dim_dotted")->SetCurSel(3);
        testing::Click(d, L"btn_set_ok");
    };
    EXPECT_EQ(apply.DoModal(app.owner), SDlgOptionCommon::kApplied);
    EXPECT_EQ(Toasted(), L"配置已生效");
    EXPECT_FALSE(options.IsNewFileRemindOn());
    // The default box was on and not touched, yet Apply sets the association again while it is on,
    // so the entry must appear.
    EXPECT_NE(Read(MimeApps()).find("velmora.desktop"), std::string::npos) << Read(MimeApps());
    EXPECT_TRUE(fs::exists(env.dataHome() / "applications/velmora.desktop"));
    // the stored scale nobody touched stays; the decimals changed
    EXPECT_EQ(options.scale_numerator, 1);
    // Apply reads position 5, finds 1:250 in scales_ and stores the same pair again.
    EXPECT_EQ(options.scale_denominator, 250);
    EXPECT_EQ(options.decimals, 3);
    // Apply clears this flag and open_gl_mode each time it has options to store.
    EXPECT_FALSE(options.folder_created);
    EXPECT_FALSE(options.open_gl_mode);

    // switched off: the program takes the viewer away; the toast tells of a failure when the
    // program cannot do its work
    Dialog off(&options, false, SDlgOptionCommon::kGeneralPage);
    // The box loads as on, so one click turns it off; default_viewer is then false but changed is
    // true, and the association is removed.
    off.on_run = [&](Dialog& d) {
        testing::Click(d, L"check_default_soft");
        testing::Click(d, L"btn_set_ok");
    };
    off.DoModal(app.owner);
    EXPECT_EQ(Toasted(), L"配置已生效");
    EXPECT_EQ(Read(MimeApps()).find("velmora.desktop"), std::string::npos) << Read(MimeApps());
    EXPECT_FALSE(options.default_viewer);

    // A plain file takes the place of the data folder, so the program cannot create
    // applications/velmora.desktop beneath it.
    fs::remove_all(env.dataHome());
    std::ofstream(env.dataHome()) << "not a folder";
    Dialog failing(&options, false, SDlgOptionCommon::kGeneralPage);
    // The previous dialog left the box off, so this click turns it on and Apply has to call the
    // program again.
    failing.on_run = [&](Dialog& d) {
        testing::Click(d, L"check_default_soft");
        testing::Click(d, L"btn_set_ok");
    };
    // The failure shows only in the toast; the result is the same as for a successful apply.
    EXPECT_EQ(failing.DoModal(app.owner), SDlgOptionCommon::kApplied);
    EXPECT_NE(Toasted(), L"配置已生效");
    EXPECT_NE(Toasted().find(L"失败"), std::wstring::npos);
}

TEST_F(CommonOptions, WithTheBoxOffAndUnchangedTheProgramDoesNotRun) {
    COptionCommon options(IniPath());
    // Set before the dialog loads, so the box starts off and changed stays false; the reminder is
    // not touched either, and neither association setter is called.
    options.default_viewer = false;
    Dialog dialog(&options, false, SDlgOptionCommon::kGeneralPage);
    dialog.on_run = [&](Dialog& d) { testing::Click(d, L"btn_set_ok"); };
    EXPECT_EQ(dialog.DoModal(app.owner), SDlgOptionCommon::kApplied);
    EXPECT_FALSE(fs::exists(MimeApps()));
    EXPECT_FALSE(fs::exists(env.dataHome() / "applications/velmora.desktop"));
    // With no setter called nothing can fail, so the toast is the one for success.
    EXPECT_EQ(Toasted(), L"配置已生效");
}

}  // namespace
}  // namespace SOUI
