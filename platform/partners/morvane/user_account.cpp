/*
 * Keeps the login as named values in the shared context state, so the methods here work on the
 * same record and hold only the returned texts themselves. SetUserId and Logout write the user id
 * and login type together, which keeps the two in step. SetLoginTrigger and SetAutoLogin may also
 * notify the host.
 */
#include "platform/partners/morvane/user_account.h"

namespace velmora::morvane {

const wchar_t* UserAccount::GetSavedUserId() { return savedUserId_.Keep(context_.state.Text("saved_user_id")); }

void UserAccount::SaveUserId(const wchar_t* id) { context_.state.Set("saved_user_id", Utf8(id)); }

const wchar_t* UserAccount::GetUserId() { return userId_.Keep(context_.state.Text("user_id")); }

const wchar_t* UserAccount::GetLoginType() { return loginType_.Keep(context_.state.Text("login_type")); }

void UserAccount::SetLoginTrigger(const wchar_t* trigger) {
    const std::string text = Utf8(trigger);
    context_.state.Set("login_trigger", text);
    if (text == "2") context_.Notify(kMorvaneOpenLoginMessage, 0);
}

// The default id does not count, so a device login reports false here.
bool UserAccount::IsLoggedIn() {
    const std::string id = context_.state.Text("user_id");
    return !id.empty() && id != context_.DefaultUserId();
}

void UserAccount::SetAutoLogin(bool on) {
    context_.state.Set("auto_login", on);
    if (!on) return;
    int code = 0;
    // A pending device error wins over a logged-in account, so at most one result is posted; with
    // neither, nothing is.
    if (GetDeviceLoginError(&code)) {
        context_.Notify(kMorvaneLoginResultMessage, code);
    } else if (IsLoggedIn()) {
        context_.Notify(kMorvaneLoginResultMessage, 1);
    }
}

void UserAccount::SetUserId(const wchar_t* id, bool save) {
    const std::string text = Utf8(id);
    context_.state.Set("user_id", text);
    // Empty is tested first, so clearing the user also clears the type.
    context_.state.Set("login_type", text.empty() ? "" : text == context_.DefaultUserId() ? "8" : "1");
    if (save) context_.state.Set("saved_user_id", text);
}

void UserAccount::SetTriggerFlag(bool flag) { context_.state.Set("trigger_flag", flag); }

// Forgets the saved id as well, but leaves auto_login and the trigger values as they were.
void UserAccount::Logout() {
    context_.state.Set("user_id", "");
    context_.state.Set("login_type", "");
    context_.state.Set("saved_user_id", "");
}

const wchar_t* UserAccount::GetDefaultUserId() { return defaultUserId_.Keep(context_.DefaultUserId()); }

const wchar_t* UserAccount::GetDisplayId() {
    const std::string id = context_.state.Text("user_id");
    return displayId_.Keep(id.empty() ? context_.DefaultUserId() : id);
}

// Zero or an absent value means no error; code is then left untouched, and it may be null.
bool UserAccount::GetDeviceLoginError(int* code) {
    const int error = context_.state.Integer("device_login_error", 0);
    if (error == 0) return false;
    if (code) *code = error;
    return true;
}

}  // namespace velmora::morvane
