#pragma once
// SDlgWke: the modal dialog that shows one page of the account service (login, register, user
// centre, about, feedback) in a web view. While the page loads it is a small box with a loading
// animation; once the page has loaded it takes the page's content size; a failed load shows an
// error box with reload and customer-service links. The page talks back through functions
// bound in the web engine, which answer only pages of the service's own origins; addresses a
// page asks to open are opened only when they are http or https addresses.

#include <string>

#include "platform/webview/wke.h"
#include "ui/framework/dlg_base.h"

namespace SOUI {

class STextLoadAnimateControl;
class SWkeWebkit;

// A page tells its dialog (wParam the code).
constexpr UINT WM_WKE_PAGE_NOTIFY = 1157;
// A page reports a finished login to the main window (wParam the dialog's mode).
constexpr UINT WM_ACCOUNT_LOGIN_DONE = 1166;

// The page modes.
enum WkePageMode : int {
    kWkeLogin = 1,
    kWkeUserCenter = 4,
    kWkeAbout = 5,
    kWkeLoginTitled = 7,
    kWkeRegister = 8,
    kWkeUserCenter2 = 9,
    kWkeFeedback = 10,
};

// The end code of WM_CLOSE and the close buttons: none of the codes callers act on.
constexpr INT_PTR kWkeClosed = 100;

class SDlgWke : public SDlgBase {
public:
    SDlgWke();
    ~SDlgWke() override;

    void SetPageMode(HWND owner, int mode);
    void SetMode(int mode) { mode_ = mode; }
    int GetMode() const { return mode_; }
    int GetLoadState() const { return load_state_; }
    // The open page's engine view (null before the view exists).
    wkeWebView GetWebView() const;
    const std::wstring& GetPageUrl() const { return url_; }
    // The dialog that hosts the engine view, or null.
    static SDlgWke* FromWebView(wkeWebView view);

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& args) override;

    // The page's address for a mode (empty for a mode without a page).
    static std::wstring PageUrlFor(int mode);
    // The path of the register page; a login page may change it.
    static std::wstring& RegisterPath();

private:
    void OnInitDialog();
    void SetupWebPage(int mode);
    void OnWkeLoadResult(WPARAM result);
    void OnJsNotify(int code);
    void ReloadPage();
    void OnBtnFlush();
    void ShowLoadingBox(bool show);
    void ShowLoading(bool show);
    void ShowError(bool show);
    void HideCaption();
    void SetCorner(int corner);
    // The window at this size (layout units, scaled) plus the root's padding, at its place.
    void ResizeTo(int width, int height, bool scale);
    void CentreOnParent();
    int Scaled(int value) const;

    SWindow* wnd_root_ = nullptr;
    SWindow* wnd_error_ = nullptr;
    SWindow* caption_wke_ = nullptr;
    SWindow* wnd_loading_ = nullptr;
    STextLoadAnimateControl* loading_animation_ = nullptr;
    SWkeWebkit* wke_test_ = nullptr;
    SWindow* title_name_ = nullptr;
    bool initialised_ = false;
    std::wstring url_;
    int mode_ = kWkeLogin;
    int load_state_ = -9999;
    bool loading_shown_ = false;
    std::wstring product_title_ = L"VelmoraCAD看图";
};

}  // namespace SOUI
