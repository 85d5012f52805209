/*
 * Opens the result summary modally with made-up failures and reads its controls from on_run before
 * closing it. The tests cover the counts and button caption, the order and look of the rows, the
 * ways to end the dialog and its place on the screen. Values are copied out while the dialog is
 * open and compared after DoModal returns. Most tests share kTwoReasons, whose three files under
 * two reasons explain the numbers they expect.
 */
#include "mainwindow/dialogs/dlg_tip_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mainwindow/dialogs/testing/dialogs_app.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/list_view.h"
#include "platform/win32/input.h"

namespace SOUI {
namespace {

using Dialog = testing::Scripted<SDlgTipError>;

class ResultSummary : public ::testing::Test {
protected:
    // Without a working application no dialog can open, so the test stops here with the last error
    // as its message.
    void SetUp() override { ASSERT_TRUE(app.ok) << ToUtf8(app.app.LastError()); }
    testing::DialogsApp app;
};

// Written with 文件不存在！ first, while the map hands out 不支持该文件格式！ first; the test of the order relies
// on that difference.
const FailedFileMap kTwoReasons = {
    {L"文件不存在！", {L"/home/user/图纸/a.dwg", L"/home/user/图纸/b.dwg"}},
    {L"不支持该文件格式！", {L"/home/user/图纸/c.txt"}},
};

struct Shown {
    std::wstring summary;
    std::wstring ok_text;
    std::vector<std::wstring> rows;  // as shown, reasons marked with "# "
};

// Scrolls through the whole list, so the dialog has to be open and is left at the last row.
Shown Read(Dialog& d) {
    Shown shown;
    shown.summary = d.FindChildByName(L"txt_failnum")->GetWindowText();
    shown.ok_text = d.FindChildByName(L"btn_ok")->GetWindowText();
    auto* list = d.FindChildByName2<SListView>(L"error_list_view");
    for (int row = 0; row < list->GetAdapter()->getCount(); ++row) {
        // A row may have no panel while it is out of view, so each one is brought into view and
        // laid out before it is read.
        list->EnsureVisible(row);
        d.UpdateLayout();
        SItemPanel* panel = list->GetItemPanel(row);
        if (!panel) continue;
        // The label shows only on reason rows, which is how they are told from file rows.
        const bool reason = panel->FindChildByName(L"label_list_item")->IsVisible();
        shown.rows.push_back((reason ? L"# " : L"") + panel->FindChildByName(L"text_list_item")->GetWindowText());
    }
    return shown;
}

// With three failures, a total of 5 leaves 2 succeeded and a total of 3 leaves none. The caption
// changes only for a conversion with at least one success, so the conversion with 4 files and 1
// failure is the only case with the folder caption.
TEST_F(ResultSummary, CountsAndRowsForEachUse) {
    const struct {
        const char* what;
        FailedFileMap failures;
        int total;
        bool conversion;
        std::wstring summary;
        std::wstring ok_text;
    } cases[] = {
        {"opening, two reasons", kTwoReasons, 5, false, L"成功导入文件2个，失败3个，失败原因如下", L"确定"},
        {"conversion, all failed", kTwoReasons, 3, true, L"成功转换文件0个，失败3个，失败原因如下", L"确定"},
        {"conversion, some succeeded", {{L"转换失败", {L"/tmp/x.dwg"}}}, 4, true,
         L"成功转换文件3个，失败1个，失败原因如下", L"前往导出文件夹"},
        // a caller's total below the failures never shows a negative count
        {"total below the failures", kTwoReasons, 1, false, L"成功导入文件0个，失败3个，失败原因如下", L"确定"},
        {"conversion, total below the failures", kTwoReasons, 2, true, L"成功转换文件0个，失败3个，失败原因如下",
         L"确定"},
    };
    for (const auto& c : cases) {
        Dialog dialog(c.failures, c.total, c.conversion);
        Shown shown;
        dialog.on_run = [&](Dialog& d) {
            shown = Read(d);
            d.EndDialog(IDCLOSE);
        };
        dialog.DoModal(app.owner);
        EXPECT_EQ(shown.summary, c.summary) << c.what;
        EXPECT_EQ(shown.ok_text, c.ok_text) << c.what;
        // Checks the stored count as well as the text made from it.
        EXPECT_GE(dialog.Succeeded(), 0) << c.what;
    }
}

TEST_F(ResultSummary, EachReasonIsFollowedByItsFilesInMapOrder) {
    Dialog dialog(kTwoReasons, 5, false);
    Shown shown;
    dialog.on_run = [&](Dialog& d) {
        shown = Read(d);
        d.EndDialog(IDCLOSE);
    };
    dialog.DoModal(app.owner);
    // The reasons follow the map's order, and the files of a reason stay in the order they were
    // given: a.dwg before b.dwg.
    const std::vector<std::wstring> expected = {L"# 不支持该文件格式！", L"/home/user/图纸/c.txt", L"# 文件不存在！",
                                                L"/home/user/图纸/a.dwg", L"/home/user/图纸/b.dwg"};
    EXPECT_EQ(shown.rows, expected);
}

TEST_F(ResultSummary, ALongPathIsShortenedInTheMiddleWithTheWholePathAsTip) {
    std::wstring path = L"/home/user/";
    // Twelve nested folders make the path too long for its row, so it has to be shortened.
    for (int i = 0; i < 12; ++i) path += L"项目资料第" + std::to_wstring(i) + L"期/";
    path += L"总平面布置图-最终版.dwg";
    Dialog dialog({{L"文件不存在！", {path}}}, 1, false);
    std::wstring shown, tip;
    // Both start at the value the checks reject, so they pass only if the script has set them.
    bool path_row_enabled = false, reason_row_enabled = true;
    dialog.on_run = [&](Dialog& d) {
        auto* list = d.FindChildByName2<SListView>(L"error_list_view");
        d.UpdateLayout();
        // Row 0 is the reason and row 1 its only file.
        SWindow* text = list->GetItemPanel(1)->FindChildByName(L"text_list_item");
        shown = text->GetWindowText();
        tip = text->GetToolTipText();
        path_row_enabled = !text->IsDisabled();
        reason_row_enabled = !list->GetItemPanel(0)->FindChildByName(L"text_list_item")->IsDisabled();
        d.EndDialog(IDCLOSE);
    };
    dialog.DoModal(app.owner);
    // Stops the test here if nothing was shortened. With an empty string, size() - 4 further down
    // would wrap round and substr would throw.
    ASSERT_NE(shown.find(L"..."), std::wstring::npos) << ToUtf8(shown);
    EXPECT_LT(shown.size(), path.size());
    // The first six characters are "/home/" and the last four ".dwg"; with both kept, the cut must
    // lie between them.
    EXPECT_EQ(shown.substr(0, 6), path.substr(0, 6));
    EXPECT_EQ(shown.substr(shown.size() - 4), L".dwg");
    EXPECT_EQ(tip, path);
    EXPECT_TRUE(path_row_enabled);
    EXPECT_FALSE(reason_row_enabled);
}

TEST_F(ResultSummary, ButtonsAndKeysEndItOrCallTheServices) {
    int customer = 0, feedback = 0;
    const struct {
        const char* what;
        std::function<void(Dialog&)> step;
        INT_PTR code;
        int customer_calls;
        int feedback_calls;
    } cases[] = {
        {"main button", [](Dialog& d) { d.FindChildByName(L"btn_ok")->FireCommand(); }, IDOK, 0, 0},
        {"close button", [](Dialog& d) { d.FindChildByName(L"btn_close")->FireCommand(); }, IDCLOSE, 0, 0},
        {"Esc",
         [](Dialog& d) {
             SetFocus(d.GetHwnd());
             // Posted, so the key is handled from the message queue and not inside this call.
             PostMessageW(d.GetHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
         },
         IDCLOSE, 0, 0},
        {"customer service, then close",
         [](Dialog& d) {
             d.FindChildByName(L"btn_customer")->FireCommand();
             // Called twice to show that a service can be used again while the dialog stays open;
             // hence the 2 in the expected calls.
             d.FindChildByName(L"btn_ques_feedback")->FireCommand();
             d.FindChildByName(L"btn_ques_feedback")->FireCommand();
             EXPECT_TRUE(d.IsRunningModal());
             d.FindChildByName(L"btn_close")->FireCommand();
         },
         IDCLOSE, 1, 2},
    };
    for (const auto& c : cases) {
        // The callbacks capture these counters by reference, so they start at zero for each case.
        customer = feedback = 0;
        // A total of 4 with three failures is a conversion with one success, so the main button
        // has its folder caption here and must still end with IDOK.
        Dialog dialog(kTwoReasons, 4, true, {[&] { ++customer; }, [&] { ++feedback; }});
        dialog.on_run = c.step;
        EXPECT_EQ(dialog.DoModal(app.owner), c.code) << c.what;
        EXPECT_EQ(customer, c.customer_calls) << c.what;
        EXPECT_EQ(feedback, c.feedback_calls) << c.what;
    }
}

TEST_F(ResultSummary, ShowsAtItsSizeCentredOnItsOwner) {
    Dialog dialog(kTwoReasons, 5, false);
    RECT rect{};
    dialog.on_run = [&](Dialog& d) {
        rect = testing::WindowRectOf(d.GetHwnd());
        d.EndDialog(IDCLOSE);
    };
    dialog.DoModal(app.owner);
    const RECT owner = testing::WindowRectOf(app.owner);
    EXPECT_EQ(rect.right - rect.left, 582);
    EXPECT_EQ(rect.bottom - rect.top, 456);
    // One pixel is allowed for whole-number rounding: an owner 801 wide leaves 219 pixels beside a
    // dialog of 582, which is 109 on one side and 110 on the other.
    EXPECT_NEAR((rect.left + rect.right) / 2, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
}

}  // namespace
}  // namespace SOUI
