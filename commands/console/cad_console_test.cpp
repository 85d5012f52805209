#include "commands/console/cad_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "drawing/cad_view.h"
#include "drawing/drawing_test_support.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/ed/ed_command.h"
#include "platform/win32/test_window.h"

namespace {

using velmora::win32::testing::PumpPending;

const wchar_t kGroup[] = L"ConsoleTest";

// A command whose body the test gives.
class TestCommand : public OdEdCommand {
public:
    TestCommand(const wchar_t* name, std::function<void(ExDbCommandContext&)> body)
        : name_(name), body_(std::move(body)) {}
    const OdString groupName() const override { return kGroup; }
    const OdString globalName() const override { return name_; }
    void execute(OdEdCommandContext* context) override { body_(*ExDbCommandContext::cast(context)); }

private:
    OdString name_;
    std::function<void(ExDbCommandContext&)> body_;
};

class RecordingPointTracker : public OdStaticRxObject<OdEdPointTracker> {
public:
    std::vector<OdGePoint3d> values;
    int added = 0, removed = 0;
    void setValue(const OdGePoint3d& point) override { values.push_back(point); }
    int addDrawables(OdGsView*) override { return ++added, 0; }
    void removeDrawables(OdGsView*) override { ++removed; }
};

class RecordingNotify : public ICmdNotify {
public:
    std::vector<std::wstring> prompts;
    void OnPrompt(const std::wstring& text) override { prompts.push_back(text); }
    std::wstring OnGetString(const std::wstring& prompt, int) override { return L"answer to " + prompt; }
};

struct Box {
    std::wstring text, caption;
    UINT type;
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// A drawing with one line from (0,0) to (100,0), shown in a headless 320 × 240 view whose
// console runs the test's commands; message boxes are recorded.
class CadConsoleTest : public drawing_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        console = std::make_unique<CCadConsole>();
        Open(*console->GetCadData(), MakeDrawing("console.dxf", R"(
doc = ezdxf.new()
doc.modelspace().add_line((0, 0), (100, 0))
doc.saveas(sys.argv[1])
)"));
        ShowView(view, *console);
        ASSERT_FALSE(HasFatalFailure());
        console->SetNotify(&notify);
        previousResponder = velmora::win32::SetMessageBoxResponder(
            [this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
                boxes.push_back({text, caption, type});
                return IDOK;
            });
        other = velmora::win32::testing::CreateTestWindow(&otherProcedure);
    }
    void TearDown() override {
        odedRegCmds()->removeGroup(kGroup);
        velmora::win32::SetMessageBoxResponder(previousResponder);
        DestroyWindow(other);
        view.reset();
        console.reset();
        PumpPending();
        HostTest::TearDown();
    }
    void Register(const wchar_t* name, std::function<void(ExDbCommandContext&)> body) {
        odedRegCmds()->addCommand(OdRxObjectImpl<TestCommand, OdEdCommand>::createObject(name, std::move(body)));
    }
    void Post(UINT message, LPARAM lparam = 0, WPARAM wparam = 0) {
        PostMessageW(view->GetHwnd(), message, wparam, lparam);
    }
    OdGePoint3d World(int x, int y) const { return view->ScreenToWorld(POINT{x, y}); }
    int Entities() const {
        OdDbDatabasePtr db = console->GetCadData()->GetDatabase();
        OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().safeOpenObject().get());
        int count = 0;
        for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) ++count;
        return count;
    }
    // Appends a line inside an undo block of the command's own, like a markup command.
    static void AppendLine(ExDbCommandContext& context, bool closeBlock = true) {
        OdDbDatabase* db = context.database();
        db->blockUndoRecording(true);
        OdDbLinePtr line = OdDbLine::createObject();
        line->setEndPoint(OdGePoint3d(5, 5, 0));
        OdDbBlockTableRecordPtr space =
            OdDbBlockTableRecord::cast(db->getModelSpaceId().safeOpenObject(OdDb::kForWrite).get());
        space->appendOdDbEntity(line.get());
        if (closeBlock) db->blockUndoRecording(false);
    }

    std::unique_ptr<CCadConsole> console;
    std::unique_ptr<CCadView> view;
    RecordingNotify notify;
    std::vector<Box> boxes;
    velmora::win32::MessageBoxResponder previousResponder;
    // another window of the program, which the user can reach while a point is asked for
    std::vector<UINT> otherMessages;
    std::function<void(UINT)> onOther = [](UINT) {};
    velmora::win32::testing::Procedure otherProcedure = [this](HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        if (message >= WM_USER) {
            otherMessages.push_back(message);
            onOther(message);
            return LRESULT(0);
        }
        return DefWindowProcW(hwnd, message, w, l);
    };
    HWND other = nullptr;
};

TEST_F(CadConsoleTest, EachModeFollowsTheCursorAndPicksItsPoint) {
    struct Case {
        int options;
        std::vector<std::pair<UINT, POINT>> input;
        POINT picked;
        std::vector<POINT> followed;
    };
    const int press = CCadConsole::kPickOnPress, drag = CCadConsole::kPickOnRelease;
    const Case cases[] = {
        // a click: a release without its press is ignored, a move is followed
        {0,
         {{WM_LBUTTONUP, {10, 10}}, {WM_MOUSEMOVE, {20, 30}}, {WM_LBUTTONDOWN, {40, 30}}, {WM_LBUTTONUP, {50, 30}}},
         {50, 30},
         {{20, 30}}},
        // at the press; moves go past the tracker
        {press, {{WM_MOUSEMOVE, {20, 30}}, {WM_LBUTTONDOWN, {40, 30}}}, {40, 30}, {}},
        // a drag: the press and the moves are followed, the release picks
        {drag,
         {{WM_LBUTTONDOWN, {20, 30}}, {WM_MOUSEMOVE, {30, 40}}, {WM_LBUTTONUP, {60, 50}}},
         {60, 50},
         {{20, 30}, {30, 40}}},
    };
    for (const Case& c : cases) {
        RecordingPointTracker tracker;
        OdGePoint3d picked;
        Register(L"Pick", [&](ExDbCommandContext& context) {
            picked = context.getPoint(L"", c.options, nullptr, L"", &tracker);
        });
        for (const auto& [message, at] : c.input)
            Post(message, At(at.x, at.y), message == WM_MOUSEMOVE ? 0 : MK_LBUTTON);
        EXPECT_TRUE(console->RunCommand(L"Pick"));
        odedRegCmds()->removeGroup(kGroup);

        EXPECT_TRUE(picked.isEqualTo(World(c.picked.x, c.picked.y))) << "options " << c.options;
        ASSERT_EQ(tracker.values.size(), c.followed.size()) << "options " << c.options;
        for (size_t i = 0; i < c.followed.size(); ++i)
            EXPECT_TRUE(tracker.values[i].isEqualTo(World(c.followed[i].x, c.followed[i].y)));
        EXPECT_EQ(tracker.added, 1);
        EXPECT_EQ(tracker.removed, 1);
        EXPECT_EQ(console->GetCommandContext()->getLASTPOINT(), picked);
        EXPECT_FALSE(console->IsCommandActive());
        EXPECT_FALSE(console->GetCadData()->IsModified());  // nothing was finished
    }
}

TEST_F(CadConsoleTest, EscEndsTheRequestAndTheCommandWritesNothing) {
    bool sawRunning = true;
    Register(L"Draw", [&](ExDbCommandContext& context) {
        context.getPoint(L"", 0);
        sawRunning = context.IsRunning();
        if (sawRunning) AppendLine(context);
    });
    onOther = [&](UINT) { console->CancelCommand(); };
    Post(WM_MOUSEMOVE, At(20, 20));
    PostMessageW(other, WM_USER + 1, 0, 0);  // the main window's Esc, reached during the request
    Post(WM_MOUSEMOVE, At(30, 20));
    EXPECT_TRUE(console->RunCommand(L"Draw"));
    EXPECT_FALSE(sawRunning);
    EXPECT_EQ(otherMessages, std::vector<UINT>{WM_USER + 1});
    EXPECT_EQ(Entities(), 1);
    EXPECT_FALSE(console->GetCadData()->IsModified());
    EXPECT_TRUE(console->GetCommandContext()->IsRunning());
    EXPECT_TRUE(console->GetCommandContext()->IsIdle());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CadConsoleTest, RightClickFinishesTheCommandWithoutAskingAgainOutsideTheLimits) {
    OdDbDatabasePtr db = console->GetCadData()->GetDatabase();
    db->header().setInt("$LIMCHECK", 1);
    db->header().setPoint("$LIMMIN", OdGePoint3d(1000, 1000, 0));
    db->header().setPoint("$LIMMAX", OdGePoint3d(1001, 1001, 0));
    std::vector<OdGePoint3d> points;
    Register(L"Polyline", [&](ExDbCommandContext& context) {
        // like a polyline command: asks until the right-click
        while (context.IsRunning() && !context.IsIdle() && points.size() < 5)
            points.push_back(context.getPoint(L"", CCadConsole::kRightClickFinishes));
        if (context.IsIdle()) AppendLine(context);
    });
    Post(WM_RBUTTONDOWN, At(70, 80), MK_RBUTTON);
    for (int i = 0; i < 4; ++i) Post(WM_NULL);
    EXPECT_TRUE(console->RunCommand(L"Polyline"));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(points[0].isEqualTo(World(70, 80)));
    EXPECT_TRUE(notify.prompts.empty());  // no "**Outside limits"
    EXPECT_EQ(Entities(), 2);
    EXPECT_TRUE(console->GetCadData()->IsModified());
}

TEST_F(CadConsoleTest, QuitDuringARequestEndsTheCommandAndReachesTheMainLoop) {
    bool sawRunning = true;
    Register(L"Wait", [&](ExDbCommandContext& context) {
        context.getPoint(L"", 0);
        sawRunning = context.IsRunning();
        if (sawRunning) context.getPoint(L"", 0);
    });
    Post(WM_MOUSEMOVE, At(20, 20));
    PostQuitMessage(7);
    EXPECT_TRUE(console->RunCommand(L"Wait"));
    EXPECT_FALSE(sawRunning);
    // the quit was posted again, behind the repaint
    MSG msg{};
    bool quit = false;
    while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        quit = msg.message == WM_QUIT;
        if (!quit) DispatchMessageW(&msg);
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(CadConsoleTest, AViewGoneDuringARequestEndsItAndTheCommandKeepsItsContext) {
    ExDbCommandContext* running = nullptr;
    bool sawRunning = true;
    OdString shown;
    Register(L"Wait", [&](ExDbCommandContext& context) {
        running = &context;
        context.getPoint(L"", CCadConsole::kPickOnPress);
        // the console has a new context by now; this one must still be alive
        sawRunning = context.IsRunning();
        context.putString(L"after");
    });
    onOther = [&](UINT) { view.reset(); };  // the drawing's tab is closed
    PostMessageW(other, WM_USER + 2, 0, 0);
    EXPECT_TRUE(console->RunCommand(L"Wait"));
    EXPECT_FALSE(sawRunning);
    EXPECT_NE(console->GetCommandContext(), running);
    EXPECT_EQ(console->GetView(), nullptr);
    EXPECT_EQ(notify.prompts, std::vector<std::wstring>{L"after"});
    EXPECT_FALSE(console->IsCommandActive());
}

TEST_F(CadConsoleTest, ACommandIsOneUndoStepClosedAlsoWhenItFails) {
    Register(L"Draw", [](ExDbCommandContext& context) {
        AppendLine(context);
        AppendLine(context);
        context.SetIdle(true);
    });
    Register(L"Broken", [](ExDbCommandContext& context) {
        AppendLine(context, false);
        throw OdError(OdString(L"the markup layer is locked"));
    });
    OdDbDatabasePtr db = console->GetCadData()->GetDatabase();
    EXPECT_TRUE(console->RunCommand(L"Draw more words"));
    EXPECT_EQ(Entities(), 3);
    EXPECT_TRUE(console->GetCadData()->IsModified());
    console->GetCadData()->SetModified(false);

    EXPECT_TRUE(console->RunCommand(L"Broken"));
    EXPECT_FALSE(db->isUndoBlockStarted());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"警告: the markup layer is locked");
    EXPECT_EQ(boxes[0].type, MB_OK);
    EXPECT_FALSE(console->GetCadData()->IsModified());
    EXPECT_EQ(Entities(), 4);

    EXPECT_TRUE(console->Undo());
    EXPECT_EQ(Entities(), 3);
    EXPECT_TRUE(console->Undo());  // both lines of the first command at once
    EXPECT_EQ(Entities(), 1);
    EXPECT_TRUE(console->GetCadData()->IsModified());
    EXPECT_TRUE(console->Redo());
    EXPECT_EQ(Entities(), 3);
    console->Undo();
    console->GetCadData()->SetModified(false);
    EXPECT_TRUE(console->Undo());  // nothing left to undo
    EXPECT_EQ(Entities(), 1);
    EXPECT_FALSE(console->GetCadData()->IsModified());
}

TEST_F(CadConsoleTest, RefusedAndUnknownCommandsAreShownToTheUser) {
    console->GetCommandContext()->SetIdle(false);  // the viewer page is taking points itself
    EXPECT_FALSE(console->RunCommand(L"Anything"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Cannot execute command while another command is active");
    EXPECT_EQ(boxes[0].caption, L"Warning");
    EXPECT_EQ(boxes[0].type, MB_ICONWARNING);
    EXPECT_FALSE(console->GetCommandContext()->IsIdle());

    console->GetCommandContext()->SetIdle(true);
    EXPECT_TRUE(console->RunCommand(L"NoSuchCommand"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text.rfind(L"警告: ", 0), 0u);
    EXPECT_FALSE(console->GetCadData()->IsModified());
    EXPECT_FALSE(console->IsCommandActive());
}

TEST_F(CadConsoleTest, PromptsAndTextRequestsGoToTheReceiver) {
    Register(L"Ask", [](ExDbCommandContext& context) {
        context.putString(L"Enter a point:");
        context.putString(context.getString(L"Qm_Draw_Text_GetText"));
    });
    console->RunCommand(L"Ask");
    EXPECT_EQ(notify.prompts, (std::vector<std::wstring>{L"Enter a point:", L"answer to Qm_Draw_Text_GetText"}));
    CCadConsole silent;
    EXPECT_EQ(silent.getString(L"anything", 0, nullptr), OdString());
    silent.putString(L"nobody hears this");
}

}  // namespace
