#pragma once
// The update check: compares the running version with the latest one the account service's
// configuration announces, asks the user, and starts the updater QmUp from the program folder
// with the options that tell it where to fetch the update and which process to replace.
// UI thread; the questions are modal.

#include <functional>
#include <map>
#include <string>

#include "platform/win32/window_types.h"

class IMorvaneProductInfo;
class IMorvaneServerConfig;

// A question or notice: title, one line, the first button and an optional second one.
struct UpdateNotice {
    std::wstring title;
    std::wstring line;
    std::wstring ok_text;
    std::wstring no_text;
};
// Shows the notice modally over the owner; 1 for the first button.
using UpdateNoticeShower = std::function<int(HWND owner, const UpdateNotice& notice)>;
// The program's message dialog.
int ShowUpdateNotice(HWND owner, const UpdateNotice& notice);

// Where the check reads its values: the account library's configuration and product
// information, and the account manager's config path.
struct UpdateSources {
    IMorvaneServerConfig* config = nullptr;
    IMorvaneProductInfo* product = nullptr;
    std::wstring config_path;
};

class CUpdateChecker {
public:
    // The account manager's values and the message dialog.
    CUpdateChecker();
    CUpdateChecker(UpdateSources sources, UpdateNoticeShower show);

    // True only when the updater has been started (the caller then closes the main window).
    bool CheckForUpdate(HWND owner, const std::wstring& appServerBase, bool showUpToDate);

    // The updater's options, in key order.
    std::map<std::wstring, std::wstring> UpdaterOptions(const std::wstring& appServerBase,
                                                        const std::wstring& programPath) const;

private:
    int Show(HWND owner, const std::wstring& line, const std::wstring& ok, const std::wstring& no = L"") const;

    UpdateSources sources_;
    UpdateNoticeShower show_;
};
