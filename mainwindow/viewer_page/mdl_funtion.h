#pragma once
// The viewer page's module: where the page's toolbar, menus and layout buttons turn into work
// on the drawing shown now. It owns the table of viewer commands and runs them one at a time:
// markup commands gather points in nested message loops, so a request can arrive while another
// command is still on the stack; it then cancels that command and waits in the queue until the
// command has returned. It is the console's receiver of prompts and text requests, and carries
// the save, export, print and scale operations. UI thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/controller/bll_mdl.h"
#include "commands/console/cmd_notify.h"
#include "mainwindow/viewer_page/statu_fun.h"
#include "mainwindow/viewer_page/viewer_page_host.h"

class CCadConsole;
class CCadData;
class CCadView;

// The page's window side, told to show what changed.
class IViewerPageView {
public:
    virtual ~IViewerPageView() = default;
    // Drawing tabs, layout buttons and Tangent popups, then the toolbar by the state.
    virtual void Refresh(const CStatuFun& state) = 0;
    virtual void ShowPrompt(const std::wstring& text) = 0;
    virtual void HidePrompt() = 0;
    // The element the drawings are shown in, which the popups follow; null without a window.
    virtual SOUI::SWindow* DrawingArea() = 0;
};

class CUIFuntion;

class CMdlFuntion : public IViewerPageMdl, public ICmdNotify {
public:
    // Over the application side given (the test's, or one the module keeps).
    CMdlFuntion(IViewerPageHost& host, const std::wstring& dataFolder);
    CMdlFuntion(std::unique_ptr<IViewerPageHost> host, const std::wstring& dataFolder);
    ~CMdlFuntion() override;

    // The page in the main window.
    std::int32_t GetPageId() override { return kPageViewer; }
    // Builds the page's UI on the part and makes the command table; 0.
    int Create(IMainWindow* host, SOUI::SCtrlPart* part) override;
    int Refresh() override;
    int OnLeave(std::int32_t) override { return 0; }
    int OnEnter(std::int32_t) override { return 0; }
    // Ctrl+S.
    void SaveCurrent() override { SaveCurrentDrawing(); }

    void SetView(IViewerPageView* view) { view_ = view; }
    int RegisterCommands();
    CStatuFun& State() { return state_; }

    // The dispatcher: a request for the running command, or for 0, cancels it and empties the
    // queue; another request while a command runs cancels it and queues; otherwise the request
    // runs, and after it whatever was queued meanwhile, in order. Requests without a drawing
    // or with an id outside the table do nothing.
    int ExecuteCommand(int id, uint64_t value);

    void OnPrompt(const std::wstring& text) override;
    std::wstring OnGetString(const std::wstring& prompt, int options) override;

    // kSaveDone, kSaveFailed or kSaveCancelled (app/controller/file_pick.h). While a command
    // waits for input the save waits for it: the command is cancelled and the drawing saved
    // once it has returned (then kSaveDone).
    int SaveCurrentDrawing();
    int SaveAs();
    // 0 always; the outcome is shown to the user.
    int Print();
    int SaveImage();
    int ExportPdf();
    // 0 when the file opened, -1 otherwise.
    int OpenRecentFile(const std::wstring& path);

    // The scale of measure texts from a line of measured length whose real length the user
    // gave; the pair (numerator, denominator) that the measure texts multiply by.
    static std::pair<int, int> ScaleFromLengths(double measured, double real);
    // Asks the real length of the picked line, given its measured length as the first answer;
    // 1 when the user confirmed. The scale dialog unless replaced.
    using RealLengthAsker = std::function<int(double& length)>;
    void SetRealLengthAsker(RealLengthAsker asker) { askRealLength_ = std::move(asker); }

private:
    using Handler = std::function<int(uint64_t)>;

    CCadConsole* Console() const;
    CCadView* View() const;
    int RunDrawingCommand(int id);
    void Cancel();
    int ZoomView(int id);
    int ShowLayout(uint64_t index);
    int ChooseBackgroundColor();
    int PlaceText();
    int ShowTextSearch();
    int ShowDimensionOptions();
    int ScaleByKnownLength();
    void RunPendingSave();
    // Runs the save on the console's drawing, lets the tab and history follow a new file and
    // tells the outcome; the save's result.
    int TellSaveResult(CCadConsole& console, int (*save)(CCadData&));

    std::unique_ptr<IViewerPageHost> ownedHost_;
    IViewerPageHost& host_;
    CStatuFun state_;
    IViewerPageView* view_ = nullptr;
    std::map<int, Handler> commands_;
    std::function<void()> closeSearch_;
    bool saveAfterCommand_ = false;
    RealLengthAsker askRealLength_;
    std::unique_ptr<CUIFuntion> page_;
};
