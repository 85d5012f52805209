#pragma once
// The account side as the caption and bottom bars see it: the account library's interfaces, the
// service's pages and the advert library's bridge. The program's entry makes it from the online
// services; without one (or when the service does not start) the bars take the path of an
// account service that did not start (no sign-in area, no update check, no advert strip).

#include <functional>
#include <memory>
#include <string>

#include "platform/win32/window_types.h"

class CBLLAdvertiseUI;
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
    // Starts the account service, telling the main window of logins; false when the service's
    // configuration could not be had (the start-up then goes on without the service).
    std::function<bool(HWND main_window)> start;
    // False when the service does not let the viewer run on this machine.
    std::function<bool()> can_run;
    // Restores the local user and asks for a login at start.
    std::function<void()> start_login;
    // Tells the account library what asked for the login ("0" the login page) and sets its
    // trigger flag: the way to a login when the login page could not be shown.
    std::function<void(const std::wstring& trigger, bool flag)> set_login_trigger;
    // Logs the user out and makes the device's own user current again.
    std::function<void()> logout;
    // Shows a page of the service modally over the owner; the page's result.
    std::function<int(AccountPage page, HWND owner)> show_page;
    // Runs a script in the login page while it is shown.
    std::function<void(const std::wstring& script)> run_login_page_script;
    // Checks for a newer version (telling "up to date" when asked); true when the updater was
    // started and the viewer should close.
    std::function<bool(HWND owner, bool tell_up_to_date)> check_for_update;
    // Binds the advert library for the bottom bar's advert strip (the program ends when it is
    // missing); none: the strip stays without adverts.
    std::function<std::unique_ptr<CBLLAdvertiseUI>()> make_advert_bridge;

    // The account library is there to ask.
    bool Bound() const { return user && config && urls; }
};
