#pragma once
// The current user and the saved one. The device's own user (the default id) stands for a
// device login (login type "8"); any other id is an account login (type "1"). A pending device
// login error is kept in the state as "device_login_error".
//
// Notifications: switching auto login on posts the login result 31028 (lParam 1 when an
// account is logged in again, or the pending device login error's code); the login trigger "2"
// asks the viewer to open the login service (31025).

#include "platform/partners/morvane/context.h"
#include "platform/partners/morvane/wide_slot.h"
#include "platform/partners/morvane_export.h"

namespace velmora::morvane {

class UserAccount final : public IMorvaneUserInfo, public IMorvaneLocalData {
public:
    explicit UserAccount(Context& context) : context_(context) {}

    // IMorvaneLocalData
    const wchar_t* GetSavedUserId() override;
    void SaveUserId(const wchar_t* id) override;

    // IMorvaneUserInfo
    const wchar_t* GetUserId() override;
    const wchar_t* GetLoginType() override;
    void SetLoginTrigger(const wchar_t* trigger) override;
    bool IsLoggedIn() override;
    void SetAutoLogin(bool on) override;
    void SetUserId(const wchar_t* id, bool save) override;
    void SetTriggerFlag(bool flag) override;
    void Logout() override;
    const wchar_t* GetDefaultUserId() override;
    const wchar_t* GetDisplayId() override;
    bool GetDeviceLoginError(int* code) override;

private:
    Context& context_;
    WideSlot savedUserId_, userId_, loginType_, defaultUserId_, displayId_;
};

}  // namespace velmora::morvane
