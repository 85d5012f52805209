#include "mainwindow/viewer_page/mdl_funtion.h"

#include <gtest/gtest.h>

#include "mainwindow/viewer_page/testing/page_fixture.h"
#include "mainwindow/viewer_page/viewer_command.h"
#include "platform/win32/colour_dialog.h"

namespace {

using namespace ViewerCommandId;

class DispatcherTest : public PageFixture {};

// A second click on the running command's button stops it; nothing is queued, no usage event
// is sent for that click, and the command leaves nothing in the drawing.
TEST_F(DispatcherTest, TheRunningCommandsOwnButtonOnlyCancelsIt) {
    const int before = ModelEntities();
    page.onRefresh = [&](const CStatuFun& state) {
        if (state.current_command == kSingleLine && page.shownCommands.size() == 1) Click(kSingleLine);
    };
    module->ExecuteCommand(kSingleLine, 0);
    EXPECT_EQ(host.events, std::vector<int>{kSingleLine});
    EXPECT_EQ(module->State().current_command, 0);
    EXPECT_TRUE(module->State().command_queue.empty());
    EXPECT_FALSE(console->IsCommandActive());
    EXPECT_EQ(ModelEntities(), before);
    EXPECT_EQ(page.shownCommands.back(), 0);
    EXPECT_EQ(page.prompts.front(), L"线段：点击左键指定线段的起点（按Esc键退出）");
}

// Clicks on other commands while one waits for a point stop it and queue; the queue runs in
// order once the first command has returned, each command shown as the running one.
TEST_F(DispatcherTest, OtherButtonsCancelAndQueueInOrder) {
    page.onRefresh = [&](const CStatuFun& state) {
        if (state.current_command == kSingleLine && page.shownCommands.size() == 1) {
            Click(kMeasureLength);
            Click(kBox);
        } else if (state.current_command != 0 && state.current_command != kSingleLine) {
            CancelInput();  // each queued command is given up at its first point
        }
    };
    module->ExecuteCommand(kSingleLine, 0);
    EXPECT_EQ(host.events, (std::vector<int>{kSingleLine, kMeasureLength, kBox}));
    std::vector<int> started;
    for (int id : page.shownCommands)
        if (id != 0 && (started.empty() || started.back() != id)) started.push_back(id);
    EXPECT_EQ(started, (std::vector<int>{kSingleLine, kMeasureLength, kBox}));
    EXPECT_EQ(module->State().current_command, 0);
    EXPECT_TRUE(module->State().command_queue.empty());
    EXPECT_FALSE(console->IsCommandActive());
}

// "平移" while a command runs and another waits stops the one and drops the other.
TEST_F(DispatcherTest, CancelEmptiesTheQueue) {
    page.onRefresh = [&](const CStatuFun& state) {
        if (state.current_command == kSingleLine && page.shownCommands.size() == 1) {
            Click(kCircle);
            Click(kCancel);
        }
    };
    module->ExecuteCommand(kSingleLine, 0);
    EXPECT_EQ(host.events, (std::vector<int>{kSingleLine, kCircle}));
    for (int id : page.shownCommands) EXPECT_NE(id, kCircle);
    EXPECT_TRUE(module->State().command_queue.empty());
}

// A line drawn with two picks is one undo step; undo and redo go through the console.
TEST_F(DispatcherTest, ALineMarkupIsDrawnUndoneAndRedone) {
    const int before = ModelEntities();
    page.onRefresh = [&](const CStatuFun& state) {
        if (state.current_command == kSingleLine && page.shownCommands.size() == 1) {
            Pick(60, 60);
            Pick(200, 150);
        }
    };
    module->ExecuteCommand(kSingleLine, 0);
    EXPECT_EQ(ModelEntities(), before + 1);
    EXPECT_EQ(page.prompts.size(), 2u);
    EXPECT_GE(page.hides, 1);
    module->ExecuteCommand(kUndo, 0);
    EXPECT_EQ(ModelEntities(), before);
    module->ExecuteCommand(kRedo, 0);
    EXPECT_EQ(ModelEntities(), before + 1);
}

// Requests that must start nothing: no drawing shown, an id outside the table.
TEST_F(DispatcherTest, RequestsWithoutDrawingOrWithUnknownIdsDoNothing) {
    const struct {
        bool drawing;
        int id;
    } cases[] = {{false, kSingleLine}, {false, kZoomIn}, {false, kCancel}, {true, -1}, {true, 22}, {true, 1000}};
    for (const auto& c : cases) {
        host.current = c.drawing ? console.get() : nullptr;
        page.shownCommands.clear();
        EXPECT_EQ(module->ExecuteCommand(c.id, 0), 0);
        EXPECT_TRUE(page.shownCommands.empty()) << c.id;
        EXPECT_TRUE(host.events.empty()) << c.id;
        EXPECT_EQ(module->State().scale_type, 19) << c.id;
    }
    EXPECT_FALSE(console->IsCommandActive());
}

TEST_F(DispatcherTest, LayoutButtonsSwitchOnlyToLayoutsTheDrawingHas) {
    const struct {
        uint64_t index;
        const wchar_t* active;
    } cases[] = {{1, L"Layout1"}, {2, L"Layout2"}, {0, L"Model"}, {3, L"Model"}, {uint64_t(-1), L"Model"}};
    for (const auto& c : cases) {
        module->ExecuteCommand(kShowLayout, c.index);
        EXPECT_EQ(console->GetCadData()->GetActiveLayoutName(), c.active) << c.index;
        EXPECT_EQ(module->State().current_command, 0);
    }
}

// The zoom choice is remembered, so that the zoom button repeats it.
TEST_F(DispatcherTest, ZoomCommandsZoomTheViewAndRememberTheChoice) {
    const OdGePoint3d centre = view->ScreenToWorld(POINT{160, 120});
    const auto width = [&] { return view->ScreenToWorld(POINT{320, 0}).x - view->ScreenToWorld(POINT{0, 0}).x; };
    const double fitted = width();
    module->ExecuteCommand(kZoomIn, 0);
    EXPECT_NEAR(width(), fitted * 0.9, fitted * 1e-6);
    EXPECT_EQ(module->State().scale_type, kZoomIn);
    module->ExecuteCommand(kZoomOut, 0);
    EXPECT_NEAR(width(), fitted, fitted * 1e-6);
    EXPECT_EQ(module->State().scale_type, kZoomOut);
    module->ExecuteCommand(kZoomFit, 0);
    EXPECT_NEAR(view->ScreenToWorld(POINT{160, 120}).x, centre.x, fitted * 1e-6);
    EXPECT_EQ(module->State().scale_type, kZoomFit);
}

TEST_F(DispatcherTest, TextRequestsOfTheTextCommand) {
    module->State().text_to_place = L"审核意见";
    module->State().settext_color = 0x00FF00;
    EXPECT_EQ(module->OnGetString(L"Qm_Draw_Text_GetText", 0), L"审核意见");
    EXPECT_EQ(module->OnGetString(L"Qm_Draw_Text_GetColor", 0), L"65280");
    EXPECT_EQ(module->OnGetString(L"anything else", 0), L"");
}

// A cancelled text dialog, or an empty text, neither changes the markup style nor draws.
TEST_F(DispatcherTest, TextPlacementNeedsAConfirmedText) {
    const int before = ModelEntities();
    for (const auto& [answer, text] : {std::pair{2, L"批注"}, std::pair{8, L"批注"}, std::pair{1, L""}}) {
        host.textOptionsAnswer = answer;
        module->State().text_to_place = text;
        module->ExecuteCommand(kText, 0);
        EXPECT_EQ(ModelEntities(), before);
        OdDbTextStyleTablePtr styles =
            OdDbTextStyleTable::cast(console->GetCadData()->GetDatabase()->getTextStyleTableId().safeOpenObject().get());
        EXPECT_TRUE(styles->getAt(L"QmTextstyle").isNull());
    }
}

// While the text search runs the drawing counts as being edited; any command closes it first.
TEST_F(DispatcherTest, TheTextSearchHoldsTheDrawingUntilAnyCommandClosesIt) {
    bool busyWhileOpen = false, closed = false;
    host.textSearch = [&](std::function<void()>& closer) {
        bool open = true;
        closer = [&] { open = false, closed = true; };
        busyWhileOpen = console->IsCommandActive();
        Click(kZoomIn);
        MSG msg;
        while (open && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    };
    module->ExecuteCommand(kSearchText, 0);
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(console->IsCommandActive());
    EXPECT_EQ(module->State().scale_type, kZoomIn);  // the queued zoom ran after the search
}

}  // namespace

namespace {

// A line picked on the drawing and its real length typed: the measure texts' scale follows;
// giving up the picks or the dialog changes nothing, and the drawing counts as being edited
// meanwhile.
TEST_F(DispatcherTest, ScaleByAKnownLength) {
    const struct {
        const char* what;
        std::vector<POINT> picks;  // an empty second pick gives the input up there
        int answer;                // the dialog's end code
        double factor;             // the real length as a multiple of the measured one
        std::vector<std::pair<int, int>> scales;
        bool asked;
    } cases[] = {
        {"four times longer", {{60, 60}, {200, 150}}, 1, 4, {{4, 1}}, true},
        {"a hundredth", {{60, 60}, {200, 150}}, 1, 0.01, {{1, 100}}, true},
        {"dialog cancelled", {{60, 60}, {200, 150}}, 2, 4, {}, true},
        {"second pick given up", {{60, 60}}, 1, 4, {}, false},
        {"one point twice", {{60, 60}, {60, 60}}, 1, 4, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.scales.clear();
        page.shownCommands.clear();
        double shown = 0;
        bool asked = false, busy = false;
        module->SetRealLengthAsker([&](double& length) {
            asked = true;
            shown = length;
            busy = console->IsCommandActive();
            length *= c.factor;
            return c.answer;
        });
        page.onRefresh = [&](const CStatuFun& state) {
            if (state.current_command != kScaleByKnownLength || page.shownCommands.size() != 1) return;
            for (const POINT& p : c.picks) Pick(p.x, p.y);
            if (c.picks.size() < 2) CancelInput();
        };
        module->ExecuteCommand(kScaleByKnownLength, 0);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(host.scales, c.scales);
        if (asked) {
            EXPECT_GT(shown, 0);
            EXPECT_TRUE(busy);
        }
        EXPECT_FALSE(console->IsCommandActive());
        EXPECT_EQ(module->State().current_command, 0);
    }
    EXPECT_EQ(page.prompts.front(), L"比例：点击左键选择一条已知长度的线段的起");
}

}  // namespace

namespace {

// The colour chosen becomes every view's background; a cancelled chooser keeps the colour.
TEST_F(DispatcherTest, BackgroundColourFromTheChooser) {
    for (const auto& [answer, kept] : {std::pair{std::optional<COLORREF>(0x00FFFFFF), 0x00FFFFFF},
                                       std::pair{std::optional<COLORREF>(), 0x00FFFFFF},
                                       std::pair{std::optional<COLORREF>(0x00303030), 0x00303030}}) {
        COLORREF preset = 0;
        const auto previous = velmora::win32::SetColourDialogResponder([&](const CHOOSECOLORW& dialog) {
            preset = dialog.rgbResult;
            return answer;
        });
        const int before = module->State().view_bkgnd_color;
        module->ExecuteCommand(kBackgroundColor, 0);
        velmora::win32::SetColourDialogResponder(previous);
        EXPECT_EQ(preset, COLORREF(before));
        EXPECT_EQ(module->State().view_bkgnd_color, int(kept));
    }
    EXPECT_EQ(host.events, std::vector<int>(3, kBackgroundColor));
}

}  // namespace
