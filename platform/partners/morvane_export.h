#pragma once
// The Morvane account library's interface: login state, user data, server settings, usage
// reports and page addresses. The library exports one function, GetMorvaneExport, that returns
// the root interface; the root hands out six sub-interfaces, each valid until the root is
// released. All texts are wide; a returned text stays owned by the library and is valid until
// the next call of the same operation. Only the viewer's UI thread calls in, except where an
// operation says otherwise.

#include "platform/win32/base_types.h"

// Messages the library posts to the window given to SetNotifyWindow.
constexpr UINT kMorvaneOpenLoginMessage = 31025;  // open the login service
constexpr UINT kMorvaneLoginResultMessage = 31028;  // lParam: the login result code

class IMorvaneLocalData {
public:
    virtual const wchar_t* GetSavedUserId() = 0;
    virtual void SaveUserId(const wchar_t* id) = 0;

protected:
    ~IMorvaneLocalData() = default;
};

class IMorvaneUrlBuilder {
public:
    // The address of the server configuration; the argument is reserved (0).
    virtual const wchar_t* GetConfigUrl(int reserved) = 0;
    // base + path + the query made of the JSON object's members (the rule is in morvane/url_rules.h).
    virtual const wchar_t* BuildUrl(const wchar_t* json, const wchar_t* path, const wchar_t* base) = 0;
    // Opens a service page of the account service in the user's browser.
    virtual bool OpenService(const wchar_t* productTitle, const wchar_t* action, int reserved,
                             const wchar_t* base) = 0;
    // BuildUrl with a timestamp and a signature made with the key.
    virtual const wchar_t* BuildSignedUrl(const wchar_t* json, const wchar_t* path, const wchar_t* base,
                                          const wchar_t* key) = 0;
    virtual const wchar_t* GetSystemInfo() = 0;

protected:
    ~IMorvaneUrlBuilder() = default;
};

class IMorvaneServerConfig {
public:
    virtual const wchar_t* GetLatestVersion() = 0;
    virtual bool IsAccountUiEnabled() = 0;
    virtual const wchar_t* GetOfficialSiteUrl() = 0;
    virtual void SetOfficialSiteUrl(const wchar_t* url) = 0;
    virtual bool IsAdvertEnabled() = 0;
    // "1" when usage reports are on.
    virtual const wchar_t* GetReportSwitch() = 0;
    // A named value of the configuration ("ForceUpdate", "jcurl", ...); null when absent.
    virtual const wchar_t* GetValue(const wchar_t* name) = 0;
    // Fetches the configuration from the address; false when it could not be had (the values
    // last loaded, kept in the data folder, stay in force).
    virtual bool Load(const wchar_t* url) = 0;
    virtual void SetLoadOption(bool option) = 0;

protected:
    ~IMorvaneServerConfig() = default;
};

class IMorvaneProductInfo {
public:
    virtual const wchar_t* GetVersion() = 0;
    virtual const wchar_t* GetSignKey() = 0;
    virtual const wchar_t* GetVersionInfo() = 0;
    virtual const wchar_t* GetMachineCode() = 0;

protected:
    ~IMorvaneProductInfo() = default;
};

class IMorvaneUserInfo {
public:
    // Empty when no user is set.
    virtual const wchar_t* GetUserId() = 0;
    // "8" for a device login.
    virtual const wchar_t* GetLoginType() = 0;
    // "0" login page, "1" start-up, "2".
    virtual void SetLoginTrigger(const wchar_t* trigger) = 0;
    virtual bool IsLoggedIn() = 0;
    virtual void SetAutoLogin(bool on) = 0;
    virtual void SetUserId(const wchar_t* id, bool save) = 0;
    virtual void SetTriggerFlag(bool flag) = 0;
    virtual void Logout() = 0;
    virtual const wchar_t* GetDefaultUserId() = 0;
    virtual const wchar_t* GetDisplayId() = 0;
    // True and the code when a device login error is pending.
    virtual bool GetDeviceLoginError(int* code) = 0;

protected:
    ~IMorvaneUserInfo() = default;
};

class IMorvaneReporter {
public:
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Queues one usage record; sent in the background while started.
    virtual void Send(const wchar_t* kind, const wchar_t* json) = 0;
    virtual const wchar_t* GetSessionId() = 0;
    virtual void SetAppKey(const wchar_t* key) = 0;
    virtual void SetAppId(const wchar_t* id) = 0;
    virtual void SetOption(int option) = 0;

protected:
    ~IMorvaneReporter() = default;
};

class IMorvaneExport {
public:
    // Ends the library's work (the reporter is stopped, state written); the root and its
    // sub-interfaces are not used afterwards.
    virtual void Release() = 0;
    virtual void SetNotifyWindow(HWND window) = 0;
    // The viewer's "config.ini"; the library's own state file lies in the same folder.
    virtual void SetConfigPath(const wchar_t* path) = 0;
    virtual IMorvaneLocalData* GetLocalData() = 0;
    virtual IMorvaneUrlBuilder* GetUrlBuilder() = 0;
    virtual IMorvaneServerConfig* GetServerConfig() = 0;
    virtual IMorvaneProductInfo* GetProductInfo() = 0;
    virtual IMorvaneUserInfo* GetUserInfo() = 0;
    virtual IMorvaneReporter* GetReporter() = 0;
    virtual void SetServiceBaseUrl(const wchar_t* url, int reserved) = 0;
    virtual void InitProduct(const wchar_t* code1, const wchar_t* code2, const wchar_t* code3, const wchar_t* appKey,
                             const wchar_t* baseUrl, bool option, const wchar_t* extra) = 0;

protected:
    ~IMorvaneExport() = default;
};

extern "C" {
// The root export's name and type.
inline constexpr const char kMorvaneRootExport[] = "GetMorvaneExport";
using GetMorvaneExportFn = IMorvaneExport* (*)();
}
