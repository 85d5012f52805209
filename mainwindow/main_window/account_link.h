#pragma once
// The account side as the caption and bottom bars see it: the account library's interfaces and
// the service's pages, once the account service has started. The online services hand it to the
// main window; while they have not, the bars take the path of an account service that did not
// start (no sign-in area, no update check, no advert strip).

#include <functional>
#include <string>

#include "platform/win32/window_types.h"

class IMorvaneServerConfig;
class IMorvaneUrlBuilder;
class IMorvaneUserInfo;

// Modes of the service's page dialog.
enum class AccountPage : int { kLogin = 1, kUserCenter = 4, kAbout = 5, kFeedback = 10 };

struct AccountLink {
    IMorvaneUserInfo* user = nullptr;
    IMorvaneServerConfig* config = nullptr;
    IMorvaneUrlBuilder* urls = nullptr;
    // The service's base addresses and the site, as the build configures them.
    std::wstring app_service_base;
    std::wstring advert_service_base;
    std::wstring official_site;
    // Asks for a login on start; false when the service cannot run on this machine.
    std::function<bool()> start_login;
    // Logs the user out and makes the device's own user current again.
    std::function<void()> logout;
    // Shows a page of the service modally over the owner; the page's result.
    std::function<int(AccountPage page, HWND owner)> show_page;
    // Runs a script in the login page while it is shown.
    std::function<void(const std::wstring& script)> run_login_page_script;
    // Checks for a newer version (telling "up to date" when asked); true when the updater was
    // started and the viewer should close.
    std::function<bool(HWND owner, bool tell_up_to_date)> check_for_update;

    bool Started() const { return user && config && urls; }
};
