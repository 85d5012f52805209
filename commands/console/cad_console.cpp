#include "commands/console/cad_console.h"

#include <functional>

#include "drawing/cad_view.h"
#include "foundation/msg_loop.h"
#include "platform/drawingsdk/ed/ed_command.h"
#include "platform/win32/win32.h"

namespace {

// Runs its action when the scope is left, however it is left.
class OnExit {
public:
    explicit OnExit(std::function<void()> action) : action_(std::move(action)) {}
    ~OnExit() { action_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    std::function<void()> action_;
};

// One undo step for everything a command changes. Closed on every way out of the command, also
// when it fails or the program quits halfway, together with any block the command left open.
class CommandUndoBlock {
public:
    explicit CommandUndoBlock(OdDbDatabase* database) : database_(database) {
        if (database_) database_->blockUndoRecording(true);
    }
    ~CommandUndoBlock() {
        if (!database_) return;
        while (database_->isUndoBlockStarted()) database_->blockUndoRecording(false);
    }
    CommandUndoBlock(const CommandUndoBlock&) = delete;
    CommandUndoBlock& operator=(const CommandUndoBlock&) = delete;

private:
    OdDbDatabasePtr database_;
};

OdString CommandName(const OdString& text) {
    const std::wstring& s = text.str();
    return OdString(s.substr(0, s.find_first_of(L" \t\r\n")));
}

}  // namespace

CCadConsole::~CCadConsole() {
    if (context_ && !context_->IsIdle()) context_->SetRunning(false);
    ReleaseView();
    context_.release();
}

void CCadConsole::AttachView(CCadView* view) {
    // The command waiting for input on the old context gives up: its point loop ends at the
    // next message, and RunCommand keeps that context alive until the command has returned.
    const bool cancelled = context_ && !context_->IsIdle() && context_->IsRunning();
    if (cancelled) context_->SetRunning(false);
    CCadConsoleBase::AttachView(view);
    OdDbDatabasePtr database = GetCadData()->GetDatabase();
    context_ = ExDbCommandContext::createObject(this, database.get());
    if (cancelled) PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

bool CCadConsole::IsCommandActive() const { return context_ && !context_->IsIdle(); }

void CCadConsole::CancelCommand() {
    if (!context_) return;
    context_->SetRunning(false);
    // a request waiting for input ends now, not at the next mouse move
    if (!context_->IsIdle()) PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

bool CCadConsole::RunCommand(const OdString& name) {
    if (!context_) return false;
    if (!context_->IsIdle()) {
        MessageBoxW(nullptr, L"Cannot execute command while another command is active", L"Warning", MB_ICONWARNING);
        return false;
    }
    // the drawing's tab may be closed while the command waits for input
    ExDbCommandContextPtr context = context_;
    CCadView* view = GetView();
    context->SetRunning(true);
    context->SetIdle(false);
    if (view) view->SetCursorByName(L"arrow");
    try {
        OdDbDatabasePtr database = GetCadData()->GetDatabase();
        CommandUndoBlock undoBlock(database.get());
        odedRegCmds()->executeCommand(CommandName(name), context.get(),
                                      OdEdCommandStack::kGlobal | OdEdCommandStack::kLocal, OdString());
        if (context->IsIdle()) {
            GetCadData()->SetModified(true);
        } else if (database) {
            // Cancelled, or ended with nothing done: what the command prepared on the way (its
            // markup layer) goes, so that no undo step is left that changes nothing visible.
            database->rollbackUndoBlock();
        }
    } catch (const OdError& error) {
        ShowError(OdString(L"警告: ") + error.description());
    } catch (...) {
        ShowError(L"未知的错误");
    }
    context->SetRunning(true);
    context->SetIdle(true);
    if (view && GetView() == view) {
        view->SetCursorByName(L"");
        Redraw();
    }
    return true;
}

void CCadConsole::ShowError(const OdString& text) { MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK); }

void CCadConsole::Redraw() {
    CCadView* view = GetView();
    if (!view) return;
    view->GetRender().Invalidate();
    PostMessageW(view->GetHwnd(), WM_PAINT, 0, 0);
}

bool CCadConsole::Undo() {
    StepUndo(false);
    return true;
}

bool CCadConsole::Redo() {
    StepUndo(true);
    return true;
}

void CCadConsole::StepUndo(bool redo) {
    try {
        OdDbDatabasePtr database = GetCadData()->GetDatabase();
        if (database && (redo ? database->hasRedo() : database->hasUndo())) {
            redo ? database->redo() : database->undo();
            GetCadData()->SetModified(true);
        }
    } catch (const OdError&) {
        // nothing to show: the drawing stays as it is
    }
    Redraw();
}

OdString CCadConsole::getString(const OdString& prompt, int options, OdEdStringTracker*) {
    return notify_ ? OdString(notify_->OnGetString(prompt.str(), options)) : OdString();
}

void CCadConsole::putString(const OdString& text) {
    if (notify_) notify_->OnPrompt(text.str());
}

unsigned int CCadConsole::getKeyState() {
    unsigned int state = 0;
    if (GetKeyState(VK_CONTROL) & 0x8000) state |= kControlIsDown;
    if (GetKeyState(VK_SHIFT) & 0x8000) state |= kShiftIsDown;
    return state;
}

void CCadConsole::setCursor(const OdString& name) {
    if (CCadView* view = GetView()) view->SetCursorByName(name.str());
}

OdGePoint3d CCadConsole::getPoint(const OdString&, int options, OdEdPointTracker* tracker) {
    CCadView* view = GetView();
    if (!view) return OdGePoint3d::kOrigin;
    if (!view->GetRender().GetDevice()) {
        // a view whose set-up failed shows no drawing to point in: the command gives up as at Esc
        if (context_) context_->SetRunning(false);
        return OdGePoint3d::kOrigin;
    }
    // trackers draw where the points are: in the view of the space work goes into
    OdGsViewPtr gsView = view->GetRender().GetActiveSpaceView();
    if (tracker && gsView) tracker->addDrawables(gsView.get());
    // the view may be gone when the request ends; its GS view stays alive through gsView
    OnExit removeTracker([&] {
        if (tracker && gsView) tracker->removeDrawables(gsView.get());
    });
    const OdGePoint3d point = InputPoint(*view, options, tracker);
    if (GetView() == view) Redraw();
    return point;
}

OdGePoint3d CCadConsole::InputPoint(CCadView& view, int options, OdEdPointTracker* tracker) {
    ExDbCommandContextPtr context = context_;
    view.ShowSnapMarker(true);
    OnExit markerOff([&] {
        if (GetView() == &view) view.ShowSnapMarker(false);
    });
    OdGePoint3d result = OdGePoint3d::kOrigin;
    bool pressed = false;
    // A drag picks at the release, wherever the pointer is by then: the view holds the mouse
    // until the request ends, so a release outside it still comes here.
    const HWND hwnd = view.GetHwnd();
    const bool holdMouse = !(options & kPickOnPress) && (options & kPickOnRelease);
    if (holdMouse) SetCapture(hwnd);
    OnExit releaseMouse([&] {
        if (holdMouse && GetCapture() == hwnd) ReleaseCapture();
    });
    CMsgLoop loop;
    const int last = loop.Run([&](MSG* msg, bool* running) {
        // a cancel, a finish, a detached view or a view without its device ends the request at
        // the next message
        const bool shown = GetView() == &view && view.GetRender().GetDevice();
        if (!shown) context->SetRunning(false);
        const bool keep = context->IsRunning() && !context->IsIdle() && shown;
        *running = keep;
        if (keep && holdMouse && GetCapture() != hwnd) {
            // another window took the mouse (a popup, a window switch): the drag ends where the
            // pointer is now
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(hwnd, &cursor);
            result = SnappedPoint(view, MAKELPARAM(cursor.x, cursor.y));
            *running = false;
            return false;
        }
        return keep && FilterPointMessage(view, *context, *msg, options, tracker, pressed, result, running);
    });
    if (last == 0) {
        // The program is quitting: the command ends, and the quit goes on to the main loop.
        context->SetRunning(false);
        PostQuitMessage(loop.QuitCode());
    }
    return result;
}

OdGePoint3d CCadConsole::SnappedPoint(CCadView& view, LPARAM lparam) {
    return view.SnapPoint(view.ScreenToWorld(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}));
}

bool CCadConsole::FilterPointMessage(CCadView& view, ExDbCommandContext& context, const MSG& msg, int options,
                                     OdEdPointTracker* tracker, bool& pressed, OdGePoint3d& result, bool* running) {
    if (msg.hwnd != view.GetHwnd()) return false;
    const bool onPress = options & kPickOnPress;
    const bool onRelease = !onPress && (options & kPickOnRelease);
    const auto follow = [&] {
        const OdGePoint3d point = SnappedPoint(view, msg.lParam);
        if (tracker) tracker->setValue(point);
        PostMessageW(view.GetHwnd(), WM_PAINT, 0, 0);
    };
    switch (msg.message) {
        case WM_MOUSEMOVE:
            if (onPress) return false;
            follow();
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // a quick second click on the same spot is a press like any other
            if (onPress) {
                result = SnappedPoint(view, msg.lParam);
                *running = false;
            } else if (onRelease) {
                follow();
            } else {
                pressed = true;
            }
            return true;
        case WM_LBUTTONUP: {
            if (onPress) return false;
            const OdGePoint3d point = SnappedPoint(view, msg.lParam);
            if (onRelease || pressed) {
                result = point;
                *running = false;
            }
            return true;
        }
        case WM_RBUTTONDOWN:
            if (options & kRightClickFinishes) {
                context.SetIdle(true);
                result = SnappedPoint(view, msg.lParam);
            }
            return false;
        default: return false;
    }
}
