#pragma once
// The command console of one open drawing: runs one drawing command at a time on it, and is the
// raw input and output of the command's context. A point request becomes a nested message loop
// over the drawing view's mouse messages, snapped to the drawing and followed by the request's
// tracker, until a pick, Esc (the run flag cleared) or a right-click finish.

#include "commands/console/cmd_notify.h"
#include "commands/input/ex_db_command_context.h"
#include "drawing/cad_console_base.h"
#include "platform/drawingsdk/ed/ed_base_io.h"
#include "platform/win32/window_types.h"

// UI thread only, apart from the constructor. The console's kernel reference count does
// nothing: whoever made it (the list of open drawings) owns it.
class CCadConsole : public CCadConsoleBase, public OdStaticRxObject<OdEdBaseIO> {
public:
    // Options of a point request that say how the view picks it.
    enum PointOptions : int {
        kPickOnPress = 0x4000,          // at the left-button press
        kPickOnRelease = 0x8000,        // at the left-button release after a drag
        kRightClickFinishes = 0x10000,  // a right-button press ends the command with its point
    };

    CCadConsole() = default;
    ~CCadConsole() override;

    // Makes a new command context for the view (null detaches); a command still waiting for
    // input on the old one is cancelled.
    void AttachView(CCadView* view) override;
    // Runs the named command (text after the first blank is ignored); false only when another
    // command is active. Errors are shown to the user.
    bool RunCommand(const OdString& name);
    void CancelCommand();
    bool IsCommandActive() const;
    ExDbCommandContext* GetCommandContext() const { return context_.get(); }
    void SetNotify(ICmdNotify* notify) { notify_ = notify; }
    void Redraw();
    bool Undo();
    bool Redo();

    OdString getString(const OdString& prompt, int options, OdEdStringTracker* tracker) override;
    void putString(const OdString& text) override;
    OdGePoint3d getPoint(const OdString& prompt, int options, OdEdPointTracker* tracker) override;
    unsigned int getKeyState() override;
    void setCursor(const OdString& name) override;

private:
    OdGePoint3d InputPoint(CCadView& view, int options, OdEdPointTracker* tracker);
    // Whether the loop consumed the message; clears `running` when the request is over.
    bool FilterPointMessage(CCadView& view, ExDbCommandContext& context, const MSG& msg, int options,
                            OdEdPointTracker* tracker, bool& pressed, OdGePoint3d& result, bool* running);
    OdGePoint3d SnappedPoint(CCadView& view, LPARAM lparam);
    void ShowError(const OdString& text);
    void StepUndo(bool redo);

    ExDbCommandContextPtr context_;
    ICmdNotify* notify_ = nullptr;
};
