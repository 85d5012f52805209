/*
 * Stands in for both neighbours of the command module: the application that owns drawings and
 * dialogs, and the window that shows the toolbar. Requests are appended to public vectors or
 * counted, and answers come from public fields, so a test sets the fields, runs a command and then
 * compares the records. No dialog is opened here, which lets commands run without a user.
 */
#pragma once
// The application side of the viewer page in tests: one drawing's console as the current one,
// and a record of what the page asked for.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands/console/cad_console.h"
#include "drawing/cad_data.h"
#include "mainwindow/viewer_page/mdl_funtion.h"

class RecordingHost : public IViewerPageHost {
public:
    // Not owned: the test must keep the console alive while it is set, and clear or replace the
    // pointer before destroying it.
    CCadConsole* current = nullptr;
    HWND owner = nullptr;
    std::vector<std::wstring> toasts;
    std::vector<int> events;
    std::vector<std::wstring> opened;
    // Replaceable answer to OpenFile. The path is recorded before this runs, so a refused file is
    // found in opened as well.
    std::function<bool(const std::wstring&)> openFile = [](const std::wstring&) { return true; };
    std::vector<std::pair<int, int>> scales;
    // Returned at once in place of a dialog's result; a test changes it to take another branch of
    // the command.
    int dimensionOptionsAnswer = 1;
    int textOptionsAnswer = 2;
    // Optional script for the text search. It receives the caller's closer by reference and may
    // fill it in; when unset, the search ends at once and closer is left untouched.
    std::function<void(std::function<void()>& closer)> textSearch;

    CCadConsole* CurrentConsole() override { return current; }
    HWND DialogOwner() override { return owner; }
    bool OpenFile(const std::wstring& path) override {
        opened.push_back(path);
        return openFile(path);
    }
    void OpenFilesByDialog() override {}
    // Null until a test sets it, which the page reads as a drawing with no tip and no progress to
    // show.
    COpenendStatus* status = nullptr;
    int conversions = 0;
    COpenendStatus* CurrentStatus() override { return status; }
    void ConvertCurrentTangent() override { ++conversions; }
    // The open drawings; without any, the current one alone.
    std::vector<CCadConsole*> consoles;
    std::vector<CCadConsole*> OpenConsoles() override {
        if (!consoles.empty()) return consoles;
        return current ? std::vector<CCadConsole*>{current} : std::vector<CCadConsole*>{};
    }
    std::vector<std::wstring> recent;
    std::vector<std::wstring> RecentFiles() override { return recent; }
    // Removes every equal entry, so the next RecentFiles call no longer lists the path.
    void ForgetRecentFile(const std::wstring& path) override { std::erase(recent, path); }
    void ShowConvertWindow() override {}
    std::vector<std::wstring> savedAs;
    // Keeps the path as it stands at the time of the call, since the console's own path may change
    // with a later save.
    void FollowSavedAs(CCadConsole& console) override { savedAs.push_back(console.GetCadData()->GetFilePath()); }
    void ShowToast(const std::wstring& text) override { toasts.push_back(text); }
    void ReportFunctionClick(int id) override { events.push_back(id); }
    std::vector<CCadConsole*> rendered;
    void ReportRenderTime(CCadConsole& console, int) override { rendered.push_back(&console); }
    void SetDimScale(int numerator, int denominator) override { scales.emplace_back(numerator, denominator); }
    int ShowDimensionOptions() override { return dimensionOptionsAnswer; }
    void ShowLayerDialog(CCadConsole&) override {}
    int ShowTextOptions(CCadConsole&, CStatuFun&) override { return textOptionsAnswer; }
    void RunTextSearch(CCadConsole&, SOUI::SWindow*, std::function<void()>& closer) override {
        if (textSearch) textSearch(closer);
    }
};

// The page's window side in tests: what the toolbar was told, refresh by refresh.
class RecordingView : public IViewerPageView {
public:
    // One entry per refresh, repeats included, so a command that starts and ends shows as its id
    // followed by 0 if the module refreshes at both points.
    std::vector<int> shownCommands;  // the current command at each refresh
    std::vector<std::wstring> prompts;
    int hides = 0;
    // Runs inside the refresh, after the command is recorded, and lets a test look at the rest of
    // the state or act at that moment.
    std::function<void(const CStatuFun&)> onRefresh;

    void Refresh(const CStatuFun& state) override {
        shownCommands.push_back(state.current_command);
        if (onRefresh) onRefresh(state);
    }
    void ShowPrompt(const std::wstring& text) override { prompts.push_back(text); }
    void HidePrompt() override { ++hides; }
    // There is no window behind this view, so code given this result has to cope with null.
    SOUI::SWindow* DrawingArea() override { return nullptr; }
};
