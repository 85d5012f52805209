/*
 * Runs commands on a real console attached to a headless view and checks what they leave in the
 * drawing, in the undo history and in the message boxes shown. RunCommand returns only when the
 * command has ended, so a test queues its mouse messages first, and the nested loop of each point
 * request then takes them from the queue. Whatever has to happen in the middle of a request goes
 * through a second window: a message posted to it is dispatched by that same loop and calls the
 * test's `onOther` hook. Test commands share one registry group, which has to be removed before a
 * name is used again and before the next test.
 */
#include "commands/console/cad_console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

#include "drawing/cad_view.h"
#include "drawing/drawing_test_support.h"
#include "drawing/markup_commands.h"
#include "drawing/view_transforms.h"
#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_vertex.h"
#include "platform/drawingsdk/ed/ed_command.h"
#include "platform/win32/input.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/test_window.h"

namespace {

using velmora::win32::InjectMouseButton;
using velmora::win32::InjectMouseMove;
using velmora::win32::MouseButton;
using velmora::win32::testing::PumpPending;

// The command registry outlives a test, so one common group lets removeGroup drop whatever the
// test registered.
const wchar_t kGroup[] = L"ConsoleTest";

// A command whose body the test gives.
class TestCommand : public OdEdCommand {
public:
    // Bodies mostly capture locals of the test by reference, so a command must not be run once the
    // test function has returned.
    TestCommand(const wchar_t* name, std::function<void(ExDbCommandContext&)> body)
        : name_(name), body_(std::move(body)) {}
    const OdString groupName() const override { return kGroup; }
    const OdString globalName() const override { return name_; }
    // Relies on RunCommand passing the console's own ExDbCommandContext; for a context of another
    // class the cast would give null.
    void execute(OdEdCommandContext* context) override { body_(*ExDbCommandContext::cast(context)); }

private:
    OdString name_;
    std::function<void(ExDbCommandContext&)> body_;
};

// Keeps the points the console passes on while the pointer moves, and counts how often its
// drawables are added and removed so that a test can check the two calls pair up. Being a static
// Rx object it can live on the stack: releasing a reference does not delete it.
class RecordingPointTracker : public OdStaticRxObject<OdEdPointTracker> {
public:
    std::vector<OdGePoint3d> values;
    int added = 0, removed = 0;
    void setValue(const OdGePoint3d& point) override { values.push_back(point); }
    // The comma operator counts the call and still returns 0; the console does not use the result.
    int addDrawables(OdGsView*) override { return ++added, 0; }
    void removeDrawables(OdGsView*) override { ++removed; }
};

// Stands in for the user interface. A text request is answered at once with its own prompt, so a
// command that asks for text does not wait, and the test can tell which prompt was answered.
class RecordingNotify : public ICmdNotify {
public:
    std::vector<std::wstring> prompts;
    void OnPrompt(const std::wstring& text) override { prompts.push_back(text); }
    std::wstring OnGetString(const std::wstring& prompt, int) override { return L"answer to " + prompt; }
};

// What one message box was called with, apart from its owner window.
struct Box {
    std::wstring text, caption;
    UINT type;
};

// Packs a client position the way mouse messages carry it, x in the low word and y in the high
// word: At(20, 30) is 30 * 65536 + 20 = 1966100. SnappedPoint unpacks it again.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// A drawing with one line from (0,0) to (100,0), shown in a headless 320 × 240 view whose
// console runs the test's commands; message boxes are recorded.
class CadConsoleTest : public drawing_test::HostTest {
protected:
    // The drawing is opened before the view is shown because AttachView hands the database of that
    // moment to the new command context.
    void SetUp() override {
        HostTest::SetUp();
        console = std::make_unique<CCadConsole>();
        Open(*console->GetCadData(), MakeDrawing("console.dxf", DrawingScript()));
        ShowView(view, *console);
        // A fatal failure inside a helper only leaves that helper, so it has to be asked for here
        // to stop the set-up as well.
        ASSERT_FALSE(HasFatalFailure());
        console->SetNotify(&notify);
        // Without a responder a message box would wait for a click that never comes. The old one
        // is kept so that TearDown can put it back.
        previousResponder = velmora::win32::SetMessageBoxResponder(
            [this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
                boxes.push_back({text, caption, type});
                return IDOK;
            });
        // The window is given the address of the member, so the procedure has to stay in place
        // until TearDown destroys the window.
        other = velmora::win32::testing::CreateTestWindow(&otherProcedure);
    }
    // The ezdxf script of the drawing shown.
    virtual const char* DrawingScript() const {
        return R"(
doc = ezdxf.new()
doc.modelspace().add_line((0, 0), (100, 0))
doc.saveas(sys.argv[1])
)";
    }
    // The view goes before the console it is attached to, since closing it calls back into the
    // console. The queue is emptied last, so that messages left by this test do not reach the next
    // one.
    void TearDown() override {
        odedRegCmds()->removeGroup(kGroup);
        velmora::win32::SetMessageBoxResponder(previousResponder);
        DestroyWindow(other);
        view.reset();
        console.reset();
        PumpPending();
        HostTest::TearDown();
    }
    // The command stack holds a reference to the new object, which therefore lives on until its
    // group is removed.
    void Register(const wchar_t* name, std::function<void(ExDbCommandContext&)> body) {
        odedRegCmds()->addCommand(OdRxObjectImpl<TestCommand, OdEdCommand>::createObject(name, std::move(body)));
    }
    // Takes lparam before wparam, the reverse of PostMessageW, because most calls give only a
    // position. The message is queued and not handled here.
    void Post(UINT message, LPARAM lparam = 0, WPARAM wparam = 0) {
        PostMessageW(view->GetHwnd(), message, wparam, lparam);
    }
    // The same conversion as in SnappedPoint but without the snap, so it equals a picked point
    // only where snapping leaves the position alone.
    OdGePoint3d World(int x, int y) const { return view->ScreenToWorld(POINT{x, y}); }
    int Entities() const { return static_cast<int>(EntityList().size()); }
    // The entities of model space that are not erased, in order.
    std::vector<OdDbEntityPtr> EntityList() const {
        OdDbDatabasePtr db = console->GetCadData()->GetDatabase();
        OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().safeOpenObject().get());
        std::vector<OdDbEntityPtr> entities;
        for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) entities.push_back(it->entity());
        return entities;
    }
    // Ends the command still waiting for input once everything queued before has been taken,
    // so that a request that lost its input fails the test instead of waiting for ever.
    void CancelWhenQueueEnds() {
        // The hook checks for an active command because the marker may be read only after the
        // command has ended, for instance by PumpPending; then it does nothing. It replaces any
        // hook the test has set.
        onOther = [this](UINT) {
            if (console->IsCommandActive()) console->CancelCommand();
        };
        // FilterPointMessage leaves messages for other windows alone, so the nested loop
        // dispatches this one, after the input posted before it.
        PostMessageW(other, WM_USER + 9, 0, 0);
    }
    // Appends a line inside an undo block of the command's own, like a markup command.
    static void AppendLine(ExDbCommandContext& context, bool closeBlock = true) {
        // This block is nested in the one RunCommand opened. With closeBlock false one level stays
        // open, which the destructor of CommandUndoBlock has to close along with its own.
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
    // Declared after the console and so destroyed before it, the same order as in TearDown.
    std::unique_ptr<CCadView> view;
    RecordingNotify notify;
    std::vector<Box> boxes;
    velmora::win32::MessageBoxResponder previousResponder;
    // another window of the program, which the user can reach while a point is asked for
    std::vector<UINT> otherMessages;
    // Starts as a function that does nothing, since the window procedure calls it without checking
    // for an empty one.
    std::function<void(UINT)> onOther = [](UINT) {};
    // Messages below WM_USER, such as those for creating and destroying the window, go to the
    // default handling and stay out of the record. The message is recorded before the hook runs.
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

// Covers the three ways of picking a point, each with its own rule for which messages reach the
// tracker and which one ends the request.
TEST_F(CadConsoleTest, EachModeFollowsTheCursorAndPicksItsPoint) {
    struct Case {
        int options;
        std::vector<std::pair<UINT, POINT>> input;
        POINT picked;
        // The points the tracker must be given, in this order and no others.
        std::vector<POINT> followed;
    };
    const int press = CCadConsole::kPickOnPress, drag = CCadConsole::kPickOnRelease;
    // In the first case four messages give the tracker a single point: the release at (10, 10)
    // finds `pressed` still false, the move is followed, the press at (40, 30) only sets
    // `pressed`, and the release at (50, 30) is the pick.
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
        // A new tracker for each case, so that its counts start at zero.
        RecordingPointTracker tracker;
        OdGePoint3d picked;
        Register(L"Pick", [&](ExDbCommandContext& context) {
            picked = context.getPoint(L"", c.options, nullptr, L"", &tracker);
        });
        // FilterPointMessage goes by the message and its position and never reads wParam, so the
        // button flag sent with a release changes nothing here.
        for (const auto& [message, at] : c.input)
            Post(message, At(at.x, at.y), message == WM_MOUSEMOVE ? 0 : MK_LBUTTON);
        EXPECT_TRUE(console->RunCommand(L"Pick"));
        // The next case registers a different body under the same name.
        odedRegCmds()->removeGroup(kGroup);

        EXPECT_TRUE(picked.isEqualTo(World(c.picked.x, c.picked.y))) << "options " << c.options;
        ASSERT_EQ(tracker.values.size(), c.followed.size()) << "options " << c.options;
        for (size_t i = 0; i < c.followed.size(); ++i)
            EXPECT_TRUE(tracker.values[i].isEqualTo(World(c.followed[i].x, c.followed[i].y)));
        // One request adds the drawables once, and the scope guard in getPoint takes them away
        // once, whichever message ended it.
        EXPECT_EQ(tracker.added, 1);
        EXPECT_EQ(tracker.removed, 1);
        EXPECT_EQ(console->GetCommandContext()->getLASTPOINT(), picked);
        EXPECT_FALSE(console->IsCommandActive());
        EXPECT_FALSE(console->GetCadData()->IsModified());  // nothing was finished
    }
}

TEST_F(CadConsoleTest, EscEndsTheRequestAndTheCommandWritesNothing) {
    // Starts as true so that the check below also fails when the body never ran.
    bool sawRunning = true;
    Register(L"Draw", [&](ExDbCommandContext& context) {
        context.getPoint(L"", 0);
        sawRunning = context.IsRunning();
        if (sawRunning) AppendLine(context);
    });
    onOther = [&](UINT) { console->CancelCommand(); };
    Post(WM_MOUSEMOVE, At(20, 20));
    PostMessageW(other, WM_USER + 1, 0, 0);  // the main window's Esc, reached during the request
    // CancelCommand only clears the run flag; the request ends when the filter sees the next
    // message, and this move is already waiting in the queue for that.
    Post(WM_MOUSEMOVE, At(30, 20));
    EXPECT_TRUE(console->RunCommand(L"Draw"));
    EXPECT_FALSE(sawRunning);
    EXPECT_EQ(otherMessages, std::vector<UINT>{WM_USER + 1});
    EXPECT_EQ(Entities(), 1);
    EXPECT_FALSE(console->GetCadData()->IsModified());
    // RunCommand sets both flags back after a cancel, otherwise the next command would be refused
    // or would give up at once.
    EXPECT_TRUE(console->GetCommandContext()->IsRunning());
    EXPECT_TRUE(console->GetCommandContext()->IsIdle());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CadConsoleTest, RightClickFinishesTheCommandWithoutAskingAgainOutsideTheLimits) {
    OdDbDatabasePtr db = console->GetCadData()->GetDatabase();
    // Limits checking is on with an area of one unit by one at (1000, 1000), far from what the
    // view shows, so the clicked point lies outside it. The finish must still be accepted without
    // a prompt and a second request.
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
    // A right-click sets the context idle but leaves the loop running; the request ends at the
    // next message, when the filter finds the idle flag. These empty messages supply it, with some
    // to spare should the command ask again.
    for (int i = 0; i < 4; ++i) Post(WM_NULL);
    EXPECT_TRUE(console->RunCommand(L"Polyline"));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(points[0].isEqualTo(World(70, 80)));
    EXPECT_TRUE(notify.prompts.empty());  // no "**Outside limits"
    EXPECT_EQ(Entities(), 2);
    // The command returned with the idle flag set, which RunCommand takes as finished and so marks
    // the drawing as changed.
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
    // A quit is delivered only once the posted messages are used up, so the request sees the move
    // first and then the end of its loop.
    PostQuitMessage(7);
    EXPECT_TRUE(console->RunCommand(L"Wait"));
    EXPECT_FALSE(sawRunning);
    // the quit was posted again, behind the repaint
    MSG msg{};
    bool quit = false;
    // Other messages are dispatched on the way, since WM_QUIT comes out only after them.
    // PeekMessageW returning false ends the loop if the quit was lost.
    while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        quit = msg.message == WM_QUIT;
        if (!quit) DispatchMessageW(&msg);
    }
    EXPECT_TRUE(quit);
    // The exit code survives the nested loop because InputPoint posts the quit again with the code
    // that loop received.
    EXPECT_EQ(msg.wParam, 7u);
}

// Closing the view attaches null to the console, which clears the run flag of the old context,
// makes a new one and posts WM_NULL to wake the request. The old context lives on through the
// pointer RunCommand holds.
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
    // The old pointer is compared and never followed, as its context may be gone by now. The
    // addresses must differ, because the new context was made while the old one was still alive.
    EXPECT_NE(console->GetCommandContext(), running);
    EXPECT_EQ(console->GetView(), nullptr);
    EXPECT_EQ(notify.prompts, std::vector<std::wstring>{L"after"});
    EXPECT_FALSE(console->IsCommandActive());
}

// Follows the entity count through the whole history: 1 at the start, 3 after Draw, 4 after
// Broken, then 3 and 1 by two undos, 3 by the redo and 1 again.
TEST_F(CadConsoleTest, ACommandIsOneUndoStepClosedAlsoWhenItFails) {
    Register(L"Draw", [](ExDbCommandContext& context) {
        AppendLine(context);
        AppendLine(context);
        // Marks the command as finished; without it RunCommand would roll both lines back.
        context.SetIdle(true);
    });
    Register(L"Broken", [](ExDbCommandContext& context) {
        AppendLine(context, false);
        throw OdError(OdString(L"the markup layer is locked"));
    });
    OdDbDatabasePtr db = console->GetCadData()->GetDatabase();
    // CommandName cuts the text at the first blank, so this runs Draw.
    EXPECT_TRUE(console->RunCommand(L"Draw more words"));
    EXPECT_EQ(Entities(), 3);
    EXPECT_TRUE(console->GetCadData()->IsModified());
    // Cleared so that the check after Broken shows what that command did to the flag.
    console->GetCadData()->SetModified(false);

    EXPECT_TRUE(console->RunCommand(L"Broken"));
    EXPECT_FALSE(db->isUndoBlockStarted());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"警告: the markup layer is locked");
    EXPECT_EQ(boxes[0].type, MB_OK);
    EXPECT_FALSE(console->GetCadData()->IsModified());
    // An error does not roll back: the line added before the throw stays and is an undo step of
    // its own.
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
    // StepUndo asks hasUndo first and sets the flag only when there was a step to take, although
    // Undo returns true either way.
    EXPECT_FALSE(console->GetCadData()->IsModified());
}

TEST_F(CadConsoleTest, RefusedAndUnknownCommandsAreShownToTheUser) {
    // Clearing the idle flag is enough to make the console busy; no command has to be running.
    console->GetCommandContext()->SetIdle(false);  // the viewer page is taking points itself
    EXPECT_FALSE(console->RunCommand(L"Anything"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Cannot execute command while another command is active");
    EXPECT_EQ(boxes[0].caption, L"Warning");
    EXPECT_EQ(boxes[0].type, MB_ICONWARNING);
    // The refusal comes before RunCommand touches the flags, so whoever is using the context keeps
    // it.
    EXPECT_FALSE(console->GetCommandContext()->IsIdle());

    console->GetCommandContext()->SetIdle(true);
    // The registry reports an unknown name by throwing, which RunCommand shows in a box; its
    // result is still true, since false stands for a command that was not started.
    EXPECT_TRUE(console->RunCommand(L"NoSuchCommand"));
    ASSERT_EQ(boxes.size(), 2u);
    // A test for the prefix only, as the rest of the text is the library's own description of the
    // error.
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
    // A console with neither a receiver nor a view: a text request gives an empty string and a
    // prompt is dropped.
    CCadConsole silent;
    EXPECT_EQ(silent.getString(L"anything", 0, nullptr), OdString());
    silent.putString(L"nobody hears this");
}

TEST_F(CadConsoleTest, APointRequestOnAViewWithoutItsDeviceEndsTheCommandAsCancelled) {
    CCadView broken;
    ASSERT_TRUE(broken.Create(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 320, 240}));
    g_OdaMgr.ReleaseModules();
    // The console now belongs to this view and has a new context; the fixture's own view is no
    // longer the one it asks for points.
    broken.AttachConsole(console.get());  // the set-up fails: no graphics module
    ASSERT_FALSE(broken.GetRender().GetDevice());
    ASSERT_EQ(boxes.size(), 1u);
    bool sawRunning = true;
    Register(L"Draw", [&](ExDbCommandContext& context) {
        context.getPoint(L"", 0);
        sawRunning = context.IsRunning();
        if (sawRunning) AppendLine(context);
    });
    // A complete click, which would be a pick if the request got as far as its loop. getPoint
    // finds no device and returns before that, so the three messages are still queued after the
    // command.
    PostMessageW(broken.GetHwnd(), WM_MOUSEMOVE, 0, At(20, 20));
    PostMessageW(broken.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
    PostMessageW(broken.GetHwnd(), WM_LBUTTONUP, 0, At(20, 20));
    CancelWhenQueueEnds();
    EXPECT_TRUE(console->RunCommand(L"Draw"));
    EXPECT_FALSE(sawRunning);
    EXPECT_EQ(Entities(), 1);
    EXPECT_FALSE(console->GetCadData()->IsModified());
    EXPECT_FALSE(console->IsCommandActive());
    PumpPending();  // the view's own handling of what is left must not fail either
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(CadConsoleTest, AQuickSecondClickOnTheSameSpotIsTheNextPoint) {
    // Time moves only by Advance, so the 100 ms between the clicks, short enough for a double
    // click, do not depend on the speed of the machine.
    velmora::win32::ScopedVirtualClock clock;
    std::vector<OdGePoint3d> points;
    Register(L"TwoPoints", [&](ExDbCommandContext& context) {
        for (int i = 0; i < 2 && context.IsRunning(); ++i) points.push_back(context.getPoint(L"", 0));
    });
    for (int click = 0; click < 2; ++click) {
        InjectMouseButton(MouseButton::kLeft, true, POINT{40, 30});
        InjectMouseButton(MouseButton::kLeft, false, POINT{40, 30});
        clock.Advance(100);
    }
    CancelWhenQueueEnds();
    EXPECT_TRUE(console->RunCommand(L"TwoPoints"));
    ASSERT_EQ(points.size(), 2u);
    // The position matters more than the count: a cancelled request also returns a point, but the
    // console gives the origin for it.
    EXPECT_TRUE(points[1].isEqualTo(World(40, 30)));
    EXPECT_TRUE(console->GetCommandContext()->IsRunning()) << "the second click was lost and the request cancelled";
}

TEST_F(CadConsoleTest, AFreeHandStrokeReleasedOutsideTheViewEndsThere) {
    // the press starts the stroke; the rest is done with the pointer while the stroke is drawn
    InjectMouseButton(MouseButton::kLeft, true, POINT{20, 30});
    // The first message plays the rest of the stroke while the request holds the mouse; the second
    // one, posted after the release, cancels a stroke that is still waiting.
    onOther = [this](UINT message) {
        if (message == WM_USER + 1) {
            InjectMouseMove(POINT{60, 40});
            InjectMouseMove(POINT{400, 300});  // past the view's right and bottom edges
            // The view is 320 by 240, so (400, 300) lies outside it, and the release reaches the
            // view only through the capture set in InputPoint.
            InjectMouseButton(MouseButton::kLeft, false, POINT{400, 300});
            PostMessageW(other, WM_USER + 2, 0, 0);
        } else if (console->IsCommandActive()) {
            console->CancelCommand();
        }
    };
    PostMessageW(other, WM_USER + 1, 0, 0);
    EXPECT_TRUE(console->RunCommand(L"Qm_Draw_Polyline"));
    const std::vector<OdDbEntityPtr> entities = EntityList();
    ASSERT_EQ(entities.size(), 2u) << "the stroke did not end at the release";
    OdDb2dPolylinePtr stroke = OdDb2dPolyline::cast(entities[1].get());
    ASSERT_TRUE(stroke);
    OdGePoint3d last;
    // Runs through all vertices and keeps the position of the last one, where the stroke ended.
    for (OdDbObjectIteratorPtr it = stroke->vertexIterator(); !it->done(); it->step())
        last = OdDb2dVertex::cast(it->objectId().openObject().get())->position();
    EXPECT_TRUE(last.isEqualTo(World(400, 300)));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(console->GetCadData()->IsModified());
}

TEST_F(CadConsoleTest, AnEraseThatFoundNothingLeavesNoUndoStep) {
    OdDbDatabasePtr db = console->GetCadData()->GetDatabase();
    Post(WM_LBUTTONDOWN, At(300, 200), MK_LBUTTON);  // nothing there
    Post(WM_LBUTTONUP, At(300, 200));
    Post(WM_RBUTTONDOWN, At(300, 200), MK_RBUTTON);
    CancelWhenQueueEnds();
    EXPECT_TRUE(console->RunCommand(L"Qm_Erase_QMDrawing"));
    PumpPending();
    EXPECT_EQ(Entities(), 1);
    // When a command returns without the idle flag, RunCommand rolls its undo block back instead
    // of leaving an empty step.
    EXPECT_FALSE(db->hasUndo());
    EXPECT_FALSE(console->GetCadData()->IsModified());
}

// Every markup and measuring command, run by name on the real view and driven by mouse
// messages: what it adds to the drawing, as one undo step; and Esc at its first request,
// after which the drawing has nothing to undo.
TEST_F(CadConsoleTest, EveryMarkupCommandRunsOnTheViewAndEscLeavesNoUndoStep) {
    struct Input {
        UINT message;
        POINT at;
    };
    // Both halves are needed: a plain point request picks at the release, and only after it has
    // seen the press.
    const auto click = [](POINT p) { return std::vector<Input>{{WM_LBUTTONDOWN, p}, {WM_LBUTTONUP, p}}; };
    const auto join = [](std::initializer_list<std::vector<Input>> parts) {
        std::vector<Input> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        const wchar_t* command;
        std::vector<Input> input;
        const char* added;  // the class of the entity the command adds
    };
    // The right-button press finishes and the release after it is the next message, at which the
    // waiting request notices the finish.
    const std::vector<Input> rightClick{{WM_RBUTTONDOWN, {150, 150}}, {WM_RBUTTONUP, {150, 150}}};
    const Case cases[] = {
        {L"Qm_Draw_SingleLine", join({click({40, 40}), click({120, 90})}), "OdDbLine"},
        {L"Qm_Draw_MultiLine", join({click({40, 40}), click({120, 90}), click({200, 40}), rightClick}),
         "OdDbBlockReference"},
        {L"Qm_Draw_Polyline",
         {{WM_LBUTTONDOWN, {40, 40}}, {WM_MOUSEMOVE, {80, 60}}, {WM_MOUSEMOVE, {120, 90}}, {WM_LBUTTONUP, {120, 90}}},
         "OdDb2dPolyline"},
        {L"Qm_Draw_Circle", join({click({100, 100}), click({140, 100})}), "OdDbCircle"},
        {L"Qm_Draw_Box", join({click({40, 40}), click({120, 90})}), "OdDb3dSolid"},
        {L"Qm_Draw_Text", click({60, 60}), "OdDbText"},
        {L"Qm_Dim_Line", join({click({40, 40}), click({200, 40}), click({120, 80})}), "OdDbAlignedDimension"},
        {L"Qm_Dim_Area", join({click({40, 40}), click({200, 40}), click({200, 150}), rightClick, click({120, 80})}),
         "OdDbBlockReference"},
    };
    OdDbDatabasePtr db = console->GetCadData()->GetDatabase();
    // Counts by walking the table, whose iterator passes over erased records, so a layer that was
    // rolled back no longer counts.
    const auto layerCount = [&] {
        int count = 0;
        OdDbSymbolTablePtr table = OdDbSymbolTable::cast(db->getLayerTableId().safeOpenObject().get());
        for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) ++count;
        return count;
    };
    ASSERT_FALSE(db->hasUndo());
    for (const Case& c : cases) {
        SCOPED_TRACE(W2Utf8(c.command));
        // Esc at the first request
        const int layers = layerCount();
        // No input is queued yet, so the marker cancels the command at its first request.
        CancelWhenQueueEnds();
        EXPECT_TRUE(console->RunCommand(c.command));
        PumpPending();
        EXPECT_EQ(Entities(), 1);
        EXPECT_FALSE(db->hasUndo()) << "a cancelled command left an undo step";
        EXPECT_FALSE(console->GetCadData()->IsModified());
        console->Undo();
        EXPECT_FALSE(console->GetCadData()->IsModified());
        EXPECT_EQ(layerCount(), layers) << "the markup layer made on the way stayed";

        // the whole input
        for (const Input& input : c.input) {
            const WPARAM buttons = input.message == WM_LBUTTONDOWN ? MK_LBUTTON
                                   : input.message == WM_RBUTTONDOWN ? MK_RBUTTON
                                                                     : 0;
            Post(input.message, At(input.at.x, input.at.y), buttons);
        }
        CancelWhenQueueEnds();
        EXPECT_TRUE(console->RunCommand(c.command));
        PumpPending();  // what the command left unread, the end marker included
        const std::vector<OdDbEntityPtr> entities = EntityList();
        ASSERT_EQ(entities.size(), 2u) << W2Utf8(notify.prompts.empty() ? L"" : notify.prompts.back());
        // The new entity comes second, after the line the drawing started with.
        EXPECT_EQ(W2Utf8(entities[1]->isA()->name().str()), c.added);
        EXPECT_TRUE(console->GetCadData()->IsModified());
        EXPECT_TRUE(boxes.empty());

        console->Undo();
        EXPECT_EQ(Entities(), 1);
        EXPECT_FALSE(db->hasUndo()) << "the command took more than one undo step";
        // Undo has just set the flag again; the next case expects an unchanged drawing.
        console->GetCadData()->SetModified(false);
    }
}

// The same line, and a sheet whose floating viewport is active: it shows model space at twice
// the sheet's scale, its centre (100, 100) on the sheet at (0, 0) in model space.
class CadConsoleSheetTest : public CadConsoleTest {
protected:
    // The viewport is 100 units high on the sheet and shows 200 units of model space, so one sheet
    // unit is two model units.
    const char* DrawingScript() const override {
        return R"(
doc = ezdxf.new('R2010')
doc.modelspace().add_line((0, 0), (100, 0))
sheet = doc.layouts.get('Layout1')
sheet.reset_main_viewport()
viewport = sheet.add_viewport(center=(100, 100), size=(100, 100), view_center_point=(0, 0), view_height=200)
sheet.dxf_layout.dxf.viewport_handle = viewport.dxf.handle
doc.header['$TILEMODE'] = 0
doc.saveas(sys.argv[1])
)";
    }
};

// Markup drawn on the sheet goes through the active floating viewport into model space, where
// the viewport shows the clicked spots; the saved drawing says so to ezdxf.
TEST_F(CadConsoleSheetTest, MarkupGoesIntoModelSpaceThroughTheActiveFloatingViewport) {
    // Done before the clicks are worked out, as their pixel positions depend on the zoom.
    view->ZoomExtents(true);
    PumpPending();
    OdGsViewPtr sheet = view->GetRender().GetActiveView();
    // If both were the same view, picked points would be sheet coordinates and the test would
    // prove nothing about the viewport.
    ASSERT_NE(view->GetRender().GetActiveSpaceView(), sheet) << "the floating viewport has no view";
    // two spots inside the viewport, given on the sheet, and where model space lies under them
    const OdGePoint3d onSheet[] = {{85, 95, 0}, {120, 110, 0}};
    std::vector<OdGePoint3d> inModel;
    // Each spot is rounded to a whole pixel and converted back, so the expected point belongs to
    // the pixel really clicked. Apart from that rounding, (85, 95) becomes ((85 - 100) * 2, (95 -
    // 100) * 2) = (-30, -10) and (120, 110) becomes (40, 20).
    for (const OdGePoint3d& p : onSheet) {
        const OdGePoint2d at = WorldToScreen(*sheet, p);
        const POINT device{static_cast<LONG>(std::lround(at.x)), static_cast<LONG>(std::lround(at.y))};
        const OdGePoint3d clicked = ScreenToWorld(*sheet, device.x, device.y);
        inModel.push_back({(clicked.x - 100) * 2, (clicked.y - 100) * 2, 0});
        Post(WM_LBUTTONDOWN, At(device.x, device.y), MK_LBUTTON);
        Post(WM_LBUTTONUP, At(device.x, device.y));
    }
    // the viewport's picture lies on whole pixels: the spots agree to within one pixel
    const double pixel = 2 * ScreenToWorld(*sheet, 1, 0).distanceTo(ScreenToWorld(*sheet, 0, 0));
    CancelWhenQueueEnds();
    EXPECT_TRUE(console->RunCommand(L"Qm_Draw_SingleLine"));
    PumpPending();
    ASSERT_EQ(Entities(), 2) << "the markup is not in model space";

    const std::filesystem::path saved = env_.tempDir() / "marked.dxf";
    ASSERT_TRUE(console->GetCadData()->SaveAs(Utf82W(saved.string()), OdDb::kDxf, OdDb::vAC32));
    // Goes through the sheets as well as model space, so a line drawn in the wrong place would be
    // listed under the name of its layout.
    const std::string listed = drawing_test::RunEzdxf(env_.tempDir(), R"(
doc = ezdxf.readfile(sys.argv[1])
for layout in doc.layouts:
    for e in layout.query('LINE'):
        print(layout.name, e.dxf.layer, '%.6f %.6f %.6f %.6f' % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))
)", {saved.string()});
    std::istringstream lines(listed);
    std::string space, layer;
    double values[4] = {};
    std::vector<std::string> markup;
    // Splitting at blanks works as long as the layout and layer names contain none.
    while (lines >> space >> layer >> values[0] >> values[1] >> values[2] >> values[3]) {
        // Passes over the line the drawing started with, which is not on the markup layer.
        if (layer != "QmDrawLayer") continue;
        markup.push_back(space);
        EXPECT_NEAR(values[0], inModel[0].x, pixel);
        EXPECT_NEAR(values[1], inModel[0].y, pixel);
        EXPECT_NEAR(values[2], inModel[1].x, pixel);
        EXPECT_NEAR(values[3], inModel[1].y, pixel);
    }
    // Exactly one entry: this also fails when no markup line was found, in which case the checks
    // in the loop never ran.
    EXPECT_EQ(markup, std::vector<std::string>{"Model"}) << listed;
}

}  // namespace
