#pragma once
// What the viewer page asks of the application around it: the drawing shown now, opening
// files, the outcome toasts, the usage events and the dialogs that other parts of the main
// window own. The application controller answers; tests answer with their own.

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/window_types.h"

class CCadConsole;
struct COpenendStatus;
class CStatuFun;
namespace SOUI {
class SWindow;
}

class IViewerPageHost {
public:
    virtual ~IViewerPageHost() = default;

    // The console of the drawing shown now; null while no drawing is shown.
    virtual CCadConsole* CurrentConsole() = 0;
    // The owner of the page's dialogs (the main window).
    virtual HWND DialogOwner() = 0;

    // Opens one file; true when it opened.
    virtual bool OpenFile(const std::wstring& path) = 0;
    virtual void OpenFilesByDialog() = 0;
    // The Tangent conversion status of the drawing shown now; null when it has none.
    virtual COpenendStatus* CurrentStatus() = 0;
    // Converts the drawing shown now (it holds Tangent objects).
    virtual void ConvertCurrentTangent() = 0;
    // The open drawings' consoles in tab order.
    virtual std::vector<CCadConsole*> OpenConsoles() = 0;
    // The read history, newest first, and forgetting one of its files.
    virtual std::vector<std::wstring> RecentFiles() = 0;
    virtual void ForgetRecentFile(const std::wstring& path) = 0;
    virtual void ShowConvertWindow() = 0;

    // The drawing was saved under another name and is that file now: its tab and the read
    // history follow it.
    virtual void FollowSavedAs(CCadConsole& console) = 0;

    // A text for the user that needs no decision ("保存成功！"); already translated.
    virtual void ShowToast(const std::wstring& text) = 0;
    // The usage event of a page function (command ids, and 23 to 27 for print, save, save as,
    // PDF and picture).
    virtual void ReportFunctionClick(int id) = 0;
    // The usage event of a drawing's first showing: the time from making its page until its
    // view showed it.
    virtual void ReportRenderTime(CCadConsole& console, int milliseconds) = 0;

    // The scale of the measure texts, kept with the common options.
    virtual void SetDimScale(int numerator, int denominator) = 0;
    // The common options dialog on its dimension page; 2 when the user asked to pick the scale
    // on screen.
    virtual int ShowDimensionOptions() = 0;
    // The layer dialog over the drawing.
    virtual void ShowLayerDialog(CCadConsole& console) = 0;
    // The text options dialog; 1 when the user confirmed a text (then in the state).
    virtual int ShowTextOptions(CCadConsole& console, CStatuFun& state) = 0;
    // The text search popup over the drawing area: runs its own loop until it is closed.
    // `closer` is set while it runs to a function that closes it.
    virtual void RunTextSearch(CCadConsole& console, SOUI::SWindow* drawingArea, std::function<void()>& closer) = 0;
};
