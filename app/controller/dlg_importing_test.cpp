#include "app/controller/dlg_importing.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "foundation/text_conversion.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/message_box.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"
#include "testing/samples.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/ui_registry.h"
#include "ui/framework/testing/framework_app.h"

namespace {

using SOUI::testing::FrameworkApp;
using SOUI::testing::ResourceFiles;
using SOUI::testing::Scripted;
using Dialog = Scripted<SDlgImporting>;

// A task owner whose results and tasks the test sets.
struct ScriptedSource : ITask2UI {
    std::deque<int> waiting;
    std::size_t tasks = 0;
    int stops = 0;
    std::vector<int> delivered;
    std::size_t ResultCount() override { return waiting.size(); }
    std::size_t TakeResults(std::size_t max) override {
        std::size_t n = 0;
        for (; n < max && !waiting.empty(); ++n) {
            delivered.push_back(waiting.front());
            waiting.pop_front();
        }
        return n;
    }
    void ClearResults() override { waiting.clear(); }
    // Like the real owners, results not taken yet count as work left.
    std::size_t TaskCount() override { return tasks + waiting.size(); }
    bool StopAll(bool) override {
        ++stops;
        return true;
    }
    // A task finishes: its result waits.
    void Finish(int result) {
        --tasks;
        waiting.push_back(result);
    }
};

ResourceFiles ViewerLayouts() {
    ResourceFiles files;
    std::ifstream in(velmora::testing::SourceTree() / "resources/viewer/layout/dlg_importing.xml");
    std::stringstream text;
    text << in.rdbuf();
    files.Add("LAYOUT", "dlg_importing", text.str());
    return files;
}

class ImportingDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.ok) << W2Utf8(app.kit.app.LastError());
        SOUI::RegisterViewerControls(app.kit.app);
        owner = velmora::win32::testing::CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr,
                                                          RECT{0, 0, 1280, 800});
    }
    void TearDown() override { DestroyWindow(owner); }
    static std::wstring Text(Dialog& d) { return d.FindChildByName(L"txt_loading")->GetWindowText(); }
    static bool CancelShown(Dialog& d) { return d.FindChildByName(L"btn_close")->IsVisible(true); }

    // Timers wait for the test to move this clock, so every tick below is the test's own.
    velmora::win32::ScopedVirtualClock clock;
    FrameworkApp app{ViewerLayouts()};
    velmora::win32::testing::Procedure procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) {
        return DefWindowProcW(h, m, w, l);
    };
    HWND owner = nullptr;
};

TEST_F(ImportingDialog, ABatchOfThreeCountsItsResultsOnePerTick) {
    ScriptedSource source;
    source.waiting = {-1, -1};  // two refusals wait already
    source.tasks = 1;           // one file is being read
    std::vector<std::wstring> texts;
    bool ended = false;
    Dialog dialog(&source, 3);
    dialog.on_run = [&](Dialog& d) {
        EXPECT_TRUE(CancelShown(d));
        texts.push_back(Text(d));
        d.Tick();
        texts.push_back(Text(d));
        d.Tick();
        texts.push_back(Text(d));
        d.Tick();  // nothing came, but a task is left: still open
        texts.push_back(Text(d));
        source.Finish(0);
        d.Tick();  // the last result: nothing is left to come, so this tick ends the dialog
        texts.push_back(Text(d));
        ended = !UiRegistry::Instance().HasOpenDialogs();
        clock.Advance(10 * SDlgImporting::kTickMs);  // a dialog still waiting gets its ticks
    };
    EXPECT_EQ(dialog.DoModal(owner), IDCLOSE) << W2Utf8(app.kit.app.LastError());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"正在打开 0/3", L"正在打开 1/3", L"正在打开 2/3", L"正在打开 2/3",
                                                L"正在打开 3/3"}));
    EXPECT_TRUE(ended);
    EXPECT_EQ(source.delivered, (std::vector<int>{-1, -1, 0}));
}

TEST_F(ImportingDialog, OneFileShowsNoCancelButtonAndKeepsItsText) {
    ScriptedSource source;
    source.tasks = 1;
    Dialog dialog(&source, 1);
    dialog.on_run = [&](Dialog& d) {
        EXPECT_FALSE(CancelShown(d));
        d.Tick();
        source.Finish(0);
        d.Tick();
    };
    EXPECT_EQ(dialog.DoModal(owner), IDCLOSE);
    EXPECT_EQ(Text(dialog), L"正在打开");
    EXPECT_EQ(source.delivered, std::vector<int>{0});
}

TEST_F(ImportingDialog, AResultThatCameBeforeItIsTakenWithoutWaitingATicksPeriod) {
    // A read started ahead has finished when the batch begins: the dialog's first moment takes
    // it and ends. (A dialog that waited a whole period would wait here for good.)
    ScriptedSource source;
    source.waiting = {0};
    Dialog dialog(&source, 1);
    dialog.on_run = [&](Dialog&) { clock.Advance(USER_TIMER_MINIMUM); };
    EXPECT_EQ(dialog.DoModal(owner), IDCLOSE);
    EXPECT_EQ(source.delivered, std::vector<int>{0});
}

TEST_F(ImportingDialog, CancellingStopsTheTasksDropsWaitingResultsAndWaitsForTheRunningOne) {
    const struct {
        const char* how;
        std::function<void(Dialog&)> cancel;
    } cases[] = {
        {"cancel button", [](Dialog& d) { d.FindChildByName(L"btn_close")->FireCommand(); }},
        {"closing the window", [](Dialog& d) { SendMessageW(d.GetHwnd(), WM_CLOSE, 0, 0); }},
    };
    for (const auto& c : cases) {
        ScriptedSource source;
        source.waiting = {0};
        source.tasks = 4;
        std::wstring cancelling;
        bool button_after = true;
        Dialog dialog(&source, 5);
        dialog.on_run = [&](Dialog& d) {
            d.Tick();  // the first file's result
            source.Finish(0);  // the second's arrives and waits
            c.cancel(d);
            cancelling = Text(d);
            button_after = CancelShown(d);
            EXPECT_TRUE(source.waiting.empty()) << c.how;
            // The stopped queue reports once the file being read lets go.
            source.tasks = 0;
            source.waiting = {-2};
            d.Tick();
        };
        EXPECT_EQ(dialog.DoModal(owner), IDCLOSE) << c.how;
        EXPECT_EQ(source.stops, 1) << c.how;
        EXPECT_EQ(cancelling, L"正在取消4个未打开文件") << c.how;
        EXPECT_FALSE(button_after) << c.how;
        EXPECT_EQ(source.delivered, (std::vector<int>{0, -2})) << c.how;
    }
}

}  // namespace
