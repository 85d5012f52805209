#pragma once
// What the controller asks of the windows that live in later folders. The windows themselves
// call the controller directly (CBllMain::Instance); the controller drives them only through
// these interfaces, and the program's entry hands it a factory that makes the real ones.

#include <cstdint>
#include <memory>
#include <string>

#include "app/controller/bll_mdl.h"
#include "app/controller/failed_file_map.h"
#include "platform/win32/base_types.h"

namespace SOUI {
class SHostWnd;
class SCtrlPart;
}  // namespace SOUI
class COpenDrawingList;
class COptionCommon;
class CMgrHistory;
struct CMgrReadResult;

// The main window (tabs, caption and bottom parts, the two page parts).
// Posted to the main window, which answers it with CBllMain::HandleCommandVerb: the queued
// hand-overs run from the window's own loop.
constexpr UINT kMsgRunVerbs = 1345;

class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    // Creates the window hidden (no parent, layout-sized) and initialises its layout and parts;
    // its handle, null on failure.
    virtual HWND Create() = 0;
    virtual HWND GetHwnd() = 0;
    // The kit window the pages are built in.
    virtual SOUI::SHostWnd* GetHostWnd() = 0;
    // The part control of a page's sub-layout ("part_home", "part_funtion"), searched through
    // every level of the layout; null when absent.
    virtual SOUI::SCtrlPart* FindPart(const std::wstring& name) = 0;
    // Makes the tab strip mirror the open drawings and the current index.
    virtual void SyncTabs(const COpenDrawingList& list) = 0;
    // The caption part's last word before the window goes: 1 lets it close.
    virtual int ConfirmClose(int flags) = 0;
    // The bottom part's customer-service page; its result.
    virtual int OpenCustomerService() = 0;
    // The caption part's feedback page over the top window.
    virtual void ShowFeedbackPage() = 0;
};

// The conversion window.
class IConvertWindow {
public:
    virtual ~IConvertWindow() = default;
    // Creates the window hidden; its handle, null on failure.
    virtual HWND Create() = 0;
    virtual HWND GetHwnd() = 0;
    // Shows the window near the given one.
    virtual void ShowNear(HWND near) = 0;
    // Hides the window unless a conversion runs, in which case the user is told and the result
    // is false.
    virtual bool TryHide() = 0;
};

// Account texts a Tangent conversion is set up with; read on the UI thread when a read is queued.
struct ReadAppInfo {
    std::wstring user_id;
    std::wstring version;
    std::wstring sign_key;
};

// Made by the program's entry and handed to CBllMain::SetParts before CBllMain::Run: the windows,
// the two page modules, the dialogs of later folders the controller shows, and the account side.
class IAppParts {
public:
    virtual ~IAppParts() = default;
    virtual std::unique_ptr<IMainWindow> MakeMainWindow() = 0;
    virtual std::unique_ptr<IConvertWindow> MakeConvertWindow() = 0;
    // The home page over the history's lists.
    virtual std::unique_ptr<IBllMdl> MakeHomePage(CMgrHistory& history) = 0;
    // The viewer page over the open drawings and the history's list.
    virtual std::unique_ptr<IViewerPageMdl> MakeViewerPage(COpenDrawingList& list, CMgrHistory& history) = 0;
    // The common options dialog, modal over the top window (button flag, first page).
    virtual void RunOptionsDialog(COptionCommon& options, int button_flag, int first_page) = 0;
    // The summary of a batch with failures (mode 0: opening), modal over the top window.
    virtual void ShowFailureSummary(const FailedFileMap& failures, int total, int mode) = 0;
    // Account texts for a queued read; empty texts when there is no account side.
    virtual ReadAppInfo GetReadAppInfo() = 0;
    // The usage event of one finished read (a result that carries a drawing).
    virtual void ReportOpenResult(const CMgrReadResult& result) = 0;
};
