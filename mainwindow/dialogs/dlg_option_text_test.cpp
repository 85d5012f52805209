/*
 * Runs the option dialog modally over a test owner and works its controls from a script, on_run,
 * while it is open. The tests compare what the controls show, what the settings hold afterwards
 * and, where it matters, the code DoModal returns. Each test builds its own settings, which must
 * outlive the dialog that points to them. A responder answers for the colour chooser, so no test
 * needs a user.
 */
#include "mainwindow/dialogs/dlg_option_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "mainwindow/dialogs/testing/dialogs_app.h"
#include "platform/win32/colour_dialog.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "ui/controls/combo_box_ex.h"

namespace SOUI {
namespace {

using Dialog = testing::Scripted<SDlgOptionText>;

// GoogleTest builds a new fixture for each test, so no test sees the application or owner window
// of another.
class TextOptions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.ok) << ToUtf8(app.app.LastError()); }
    // The responder is set through a free function and would outlive the test. One of them
    // captures a local by reference, so it must be gone before the next test.
    void TearDown() override { velmora::win32::SetColourDialogResponder(nullptr); }

    // What the controls show, copied while the dialog is open so that it can be checked after
    // DoModal has returned.
    struct Shown {
        std::wstring font, size, text;
        bool bold = false;
        COLORREF bar = 0;
    };
    // A combo without a choice reads as an empty string, so the cases can expect it like any other
    // text.
    static Shown Read(Dialog& d) {
        auto* fonts = d.FindChildByName2<SComboBoxEx>(L"cbx_font");
        auto* sizes = d.FindChildByName2<SComboBoxEx>(L"cbx_size");
        return {fonts->GetCurSel() < 0 ? L"" : fonts->GetLBText(fonts->GetCurSel()),
                sizes->GetCurSel() < 0 ? L"" : sizes->GetLBText(sizes->GetCurSel()),
                d.FindChildByName(L"edit_txt")->GetWindowText(), d.FindChildByName(L"btn_font_bold")->IsChecked(),
                d.FindChildByName(L"color_bar")->GetBkgndColor()};
    }
    // The combo is not muted here, so the selection event reaches OnFireEvent as it does after a
    // user's pick.
    static void Choose(Dialog& d, const wchar_t* combo, int index) {
        d.FindChildByName2<SComboBoxEx>(combo)->SetCurSel(index);
    }

    testing::DialogsApp app;
};

// The bar's expected colour is the setting read from its low byte: 0x00C08020 is red 0x20, green
// 0x80, blue 0xC0.
TEST_F(TextOptions, ShowsTheSettingsItIsGiven) {
    const struct {
        const char* what;
        TextMarkupSettings settings;
        std::wstring font, size;
        COLORREF bar;
    } cases[] = {
        {"defaults", {}, L"微软雅黑", L"自动", RGBA(0xFF, 0, 0, 0xFF)},
        {"listed font and size", {L"门厅", L"黑体", 350, true, 0x00C08020}, L"黑体", L"350", RGBA(0x20, 0x80, 0xC0, 0xFF)},
        // edited in the file: the lists show no choice until the user picks one
        {"unknown font and size", {L"", L"Comic Sans", 33, false, 0}, L"", L"", RGBA(0, 0, 0, 0xFF)},
    };
    for (const auto& c : cases) {
        // The dialog needs settings it can write to, and the case is const.
        TextMarkupSettings settings = c.settings;
        Dialog dialog(nullptr, &settings);
        Shown shown;
        dialog.on_run = [&](Dialog& d) {
            shown = Read(d);
            d.EndDialog(IDCLOSE);
        };
        dialog.DoModal(app.owner);
        EXPECT_EQ(shown.font, c.font) << c.what;
        EXPECT_EQ(shown.size, c.size) << c.what;
        EXPECT_EQ(shown.text, c.settings.text_to_place) << c.what;
        EXPECT_EQ(shown.bold, c.settings.settext_bold) << c.what;
        EXPECT_EQ(shown.bar, c.bar) << c.what;
    }
}

TEST_F(TextOptions, EveryChangeIsKeptWhateverEndsTheDialog) {
    // Only the middle byte is set, which is pure green; the bar is expected as RGBA(0, 0xFF, 0,
    // 0xFF).
    std::optional<COLORREF> answer = 0x0000FF00;
    velmora::win32::SetColourDialogResponder([&](const CHOOSECOLORW&) { return answer; });
    const struct {
        const char* what;
        std::function<void(Dialog&)> end;
        INT_PTR code;
    } endings[] = {
        {"ok", [](Dialog& d) { d.FindChildByName(L"btn_ok")->FireCommand(); }, IDOK},
        {"cancel", [](Dialog& d) { d.FindChildByName(L"btn_no")->FireCommand(); }, IDCANCEL},
        {"close", [](Dialog& d) { d.FindChildByName(L"btn_close")->FireCommand(); }, IDCLOSE},
        {"Esc",
         [](Dialog& d) {
             // The key is posted, so it is handled from the message queue and not inside this
             // call, unlike the buttons above.
             SetFocus(d.GetHwnd());
             PostMessageW(d.GetHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
         },
         IDCLOSE},
    };
    // Each ending starts from default settings, so a single click turns bold on and the typed text
    // stands alone in the edit.
    for (const auto& e : endings) {
        TextMarkupSettings settings;
        Dialog dialog(nullptr, &settings);
        Shown after_bold;
        dialog.on_run = [&](Dialog& d) {
            // The numbers are positions in the font and size tables; the checks below expect 宋体 at
            // 1 and 20 at 4.
            Choose(d, L"cbx_font", 1);
            Choose(d, L"cbx_size", 4);
            testing::Click(d, L"btn_font_bold");
            testing::Click(d, L"btn_font_color");
            // Read before the ending runs, while the controls still exist.
            after_bold = Read(d);
            d.FindChildByName(L"edit_txt")->SetFocus();
            // The characters are sent to the window, not to the edit, so the edit must have the
            // focus first.
            for (wchar_t c : std::wstring(L"一层 A")) SendMessageW(d.GetHwnd(), WM_CHAR, c, 0);
            e.end(d);
        };
        EXPECT_EQ(dialog.DoModal(app.owner), e.code) << e.what;
        EXPECT_EQ(settings.settext_font, L"宋体") << e.what;
        EXPECT_EQ(settings.settext_size, 20) << e.what;
        EXPECT_TRUE(settings.settext_bold) << e.what;
        EXPECT_EQ(settings.settext_color, 0x0000FF00) << e.what;
        EXPECT_EQ(settings.text_to_place, L"一层 A") << e.what;
        EXPECT_TRUE(after_bold.bold) << e.what;
        EXPECT_EQ(after_bold.bar, RGBA(0, 0xFF, 0, 0xFF)) << e.what;
    }
}

TEST_F(TextOptions, BoldFlipsOnEachClickAndACancelledColourChooserChangesNothing) {
    // An empty answer stands for a cancelled chooser.
    velmora::win32::SetColourDialogResponder([](const CHOOSECOLORW&) { return std::nullopt; });
    TextMarkupSettings settings;
    // Three different bytes, so a colour that came back with bytes lost or swapped would be
    // noticed.
    settings.settext_color = 0x00123456;
    Dialog dialog(nullptr, &settings);
    std::vector<bool> bold;
    dialog.on_run = [&](Dialog& d) {
        for (int i = 0; i < 3; ++i) {
            testing::Click(d, L"btn_font_bold");
            // True only if the setting and the button are both on. From the default off, three
            // clicks give true, false, true.
            bold.push_back(settings.settext_bold && d.FindChildByName(L"btn_font_bold")->IsChecked());
        }
        testing::Click(d, L"btn_font_color");
        d.EndDialog(IDCANCEL);
    };
    dialog.DoModal(app.owner);
    EXPECT_EQ(bold, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(settings.settext_color, 0x00123456);
}

TEST_F(TextOptions, TheTypedTextIsOfferedAgainNextTime) {
    TextMarkupSettings settings;
    // Both rounds share one settings object. The first finds an empty edit and types 卫生间; the
    // second is offered that text, erases it and types nothing.
    for (const wchar_t* typed : {L"卫生间", L""}) {
        Dialog dialog(nullptr, &settings);
        std::wstring offered;
        dialog.on_run = [&](Dialog& d) {
            offered = d.FindChildByName(L"edit_txt")->GetWindowText();
            d.FindChildByName(L"edit_txt")->SetFocus();
            // End puts the caret behind the text, so one Backspace for each character empties the
            // edit, three for 卫生间.
            SendMessageW(d.GetHwnd(), WM_KEYDOWN, VK_END, 0);
            for (std::size_t i = 0; i < offered.size(); ++i) SendMessageW(d.GetHwnd(), WM_KEYDOWN, VK_BACK, 0);
            for (const wchar_t* c = typed; *c; ++c) SendMessageW(d.GetHwnd(), WM_CHAR, *c, 0);
            d.FindChildByName(L"btn_ok")->FireCommand();
        };
        dialog.DoModal(app.owner);
        EXPECT_EQ(settings.text_to_place, typed);
        // The empty entry marks the second round, the only one with an earlier text to be offered.
        if (*typed == L'\0') {
            EXPECT_EQ(offered, L"卫生间");
        }
    }
}

TEST_F(TextOptions, EnterStartsANewLineOfTheTextAndEndsTheDialogElsewhere) {
    TextMarkupSettings settings;
    Dialog dialog(nullptr, &settings);
    bool open_after_enter = false;
    dialog.on_run = [&](Dialog& d) {
        SetFocus(d.GetHwnd());
        d.FindChildByName(L"edit_txt")->SetFocus();
        velmora::win32::InjectChar(L'一');
        velmora::win32::InjectKey(VK_RETURN, true);
        velmora::win32::InjectKey(VK_RETURN, false);
        velmora::win32::InjectChar(L'层');
        // Lets the injected keys take effect before the settings are read.
        velmora::win32::testing::PumpPending();
        // Enter in the edit must leave the window alive and be stored as a single \n between the
        // two characters.
        open_after_enter = IsWindow(d.GetHwnd()) && settings.text_to_place == L"一\n层";
        // Enter with the focus on a button is the dialog's OK.
        d.FindChildByName(L"btn_font_bold")->SetFocus();
        // The script does not call EndDialog; this Enter is what has to end the dialog with IDOK.
        velmora::win32::InjectKey(VK_RETURN, true);
        velmora::win32::InjectKey(VK_RETURN, false);
    };
    EXPECT_EQ(dialog.DoModal(app.owner), IDOK);
    EXPECT_TRUE(open_after_enter);
    EXPECT_EQ(settings.text_to_place, L"一\n层");
}

}  // namespace
}  // namespace SOUI
