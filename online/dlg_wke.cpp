/*
 * Runs a modal dialog around one web page, and gives that page's scripts a small set of native
 * functions to call. SetupWebPage binds the functions for the mode, allows the service's origins
 * and sets the address; the view reports the outcome as a window message, and OnWkeLoadResult
 * turns it into the page at its content size or the error box. Script calls find their dialog
 * through a process-wide map from window handle to dialog, then mostly post a code that OnJsNotify
 * handles later. The mode must be set before the dialog opens, because OnInitDialog starts the
 * load from it.
 */
#include "online/dlg_wke.h"

#include <cstring>
#include <cwctype>
#include <map>

#include "foundation/text_conversion.h"
#include "online/account_mgr.h"
#include "online/page_json.h"
#include "online/stat_params.h"
#include "platform/webview/web_engine.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"
#include "platform/win32/window_fade.h"
#include "ui/controls/text_load_animate.h"
#include "ui/controls/wke_webkit.h"
#include "ui/framework/theme.h"
#include "ui/framework/ui_registry.h"

namespace SOUI {
namespace {

constexpr int kPadding = 7;  // the root's padding on each side
constexpr int kCaptionHeight = 41;
constexpr DWORD kFadeInMs = 80;

// Filled by OnInitDialog and emptied by the destructor; it holds plain pointers and owns no
// dialog.
std::map<HWND, SDlgWke*>& OpenDialogs() {
    static std::map<HWND, SDlgWke*> dialogs;
    return dialogs;
}

// Sizes of the reload link's box by mode, at 100 %.
const std::map<int, SIZE>& PageSizes() {
    // The titled login, the register page and the second user centre have no entry, so OnBtnFlush
    // falls back to its own default size for them.
    static const std::map<int, SIZE> sizes = {
        {kWkeLogin, {400, 480}}, {kWkeUserCenter, {460, 560}}, {kWkeAbout, {750, 470}}, {kWkeFeedback, {568, 622}}};
    return sizes;
}

// Building a std::wstring from a null pointer is undefined, so null becomes an empty string here.
std::wstring Text(const wchar_t* text) { return text ? text : L""; }

// A missing argument reads as empty text, so callers need no count check. The result is an owned
// copy, because the engine's temporary string must not be kept.
std::wstring Argument(jsExecState es, int index) {
    if (index >= jsArgCount(es)) return {};
    return Text(jsToTempStringW(es, jsArg(es, index)));
}

// The dialog of the calling page's view, or null (a view elsewhere, such as the advert strip).
SDlgWke* CallingDialog(jsExecState es) { return SDlgWke::FromWebView(jsGetWebView(es)); }

// Pages may open web addresses in the browser, nothing else.
void OpenWebAddress(HWND owner, const std::wstring& address) {
    std::wstring scheme = address.substr(0, address.find(L':'));
    for (wchar_t& c : scheme) c = std::towlower(c);
    if ((scheme != L"http" && scheme != L"https") || address.find(L"://") != scheme.size()) return;
    ShellExecuteW(owner, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Posting instead of sending lets the page's script call return first; handling the code may end
// the dialog or load another page in the same view. Negative codes survive the trip, as
// ProcessWindowMessage casts the WPARAM back to int.
void PostNotify(HWND window, int code) {
    if (window) PostMessageW(window, WM_WKE_PAGE_NOTIFY, static_cast<WPARAM>(code), 0);
}

jsValue JsCopyTextData(jsExecState es) {
    if (!CallingDialog(es)) return jsUndefined();
    const std::wstring text = Argument(es, 0);
    if (!OpenClipboard(nullptr)) return jsUndefined();
    EmptyClipboard();
    // The extra character is the terminating null that CF_UNICODETEXT needs, so empty text still
    // gives a valid block of one character.
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
    return jsUndefined();
}

// Shows no tip: it closes the calling dialog, which then ends with kWkeClosed.
jsValue JsCommonTipDlg(jsExecState es) {
    if (SDlgWke* dialog = CallingDialog(es)) PostMessageW(dialog->GetHwnd(), WM_CLOSE, 0, 0);
    return jsUndefined();
}

jsValue JsGetSystemInfo(jsExecState es) {
    if (!CallingDialog(es)) return jsUndefined();
    IMorvaneUrlBuilder* urls = CBLLAccountMgr::Instance().GetUrlBuilder();
    // The engine takes UTF-8 here; without a URL builder the page gets an empty string.
    return jsString(es, W2Utf8(Text(urls ? urls->GetSystemInfo() : nullptr)).c_str());
}

// Takes the same route as a page sending -7: OnJsNotify opens the feedback dialog on top of this
// one.
jsValue JsShowFeedbackWindow(jsExecState es) {
    if (SDlgWke* dialog = CallingDialog(es)) PostNotify(dialog->GetHwnd(), -7);
    return jsUndefined();
}

// Code 11 is finished here and never reaches OnJsNotify; the other codes are posted on.
jsValue JsLoginDlgNotify(jsExecState es) {
    SDlgWke* dialog = CallingDialog(es);
    if (!dialog) return jsUndefined();
    const int code = jsToInt(es, jsArg(es, 0));
    const std::wstring text = Argument(es, 1);
    if (code == 11) {
        OpenWebAddress(dialog->GetHwnd(), text);
    } else {
        // The path must be stored before the code is posted, since the handler of 12 builds the
        // register address from it. A text of "a/b" is stored as "a/b?"; an empty text keeps the
        // path used so far.
        if (code == 12 && !text.empty()) SDlgWke::RegisterPath() = text + L"?";
        PostNotify(dialog->GetHwnd(), code);
    }
    return jsUndefined();
}

jsValue JsUserinfoDlgNotify(jsExecState es) {
    SDlgWke* dialog = CallingDialog(es);
    if (!dialog) return jsUndefined();
    const int code = jsToInt(es, jsArg(es, 0));
    if (code == 2) {
        OpenWebAddress(dialog->GetHwnd(), Argument(es, 1));
    } else {
        PostNotify(dialog->GetHwnd(), code);
    }
    return jsUndefined();
}

// Only -1 and 2 have an effect; other codes are dropped here, unlike in the login and user centre
// functions.
jsValue JsAboutDlgNotify(jsExecState es) {
    SDlgWke* dialog = CallingDialog(es);
    if (!dialog) return jsUndefined();
    const int code = jsToInt(es, jsArg(es, 0));
    if (code == -1) PostNotify(dialog->GetHwnd(), -1);
    if (code == 2) OpenWebAddress(dialog->GetHwnd(), Argument(es, 1));
    return jsUndefined();
}

jsValue JsFbOpenUrl(jsExecState es) {
    if (CallingDialog(es)) OpenWebAddress(nullptr, Argument(es, 0));
    return jsUndefined();
}

jsValue JsFbClose(jsExecState es) {
    if (SDlgWke* dialog = CallingDialog(es)) PostNotify(dialog->GetHwnd(), -1);
    return jsUndefined();
}

jsValue JsWcUserLogin(jsExecState es) {
    if (SDlgWke* dialog = CallingDialog(es)) {
        // WM_CLOSE is only posted, so the dialog is still there when its mode is read for the main
        // window below.
        PostMessageW(dialog->GetHwnd(), WM_CLOSE, 0, 0);
        if (HWND main = UiRegistry::Instance().GetMainWnd()) {
            PostMessageW(main, WM_ACCOUNT_LOGIN_DONE, static_cast<WPARAM>(dialog->GetMode()), 0);
        }
    }
    return jsUndefined();
}

// Pages of the account service and of the feedback server may call the dialog's functions. They
// are process-wide, so a page may call one bound for an earlier page of another mode; a page of
// any other origin (such as the advert strip's) reaches none of them.
void AllowServiceOrigins() {
    // These names must match the ones bound in SetupWebPage; a function added there needs an entry
    // here before a service page can call it.
    static const std::vector<std::string> functions = {
        "jsCopyTextData", "jsCommonTipDlg",    "jsGetSystemInfo", "ShowFeedbackWindow", "jsLoginDlgNotify",
        "UserinfoDlgNotify", "wc_UserLogin", "jsAboutDlgNotify", "fb_close", "fb_OpenUrl"};
    for (const std::wstring& url : {CBLLAccountMgr::Instance().GetAppServerUrl(), SDlgWke::PageUrlFor(kWkeFeedback)}) {
        velmora::webview::AllowFunctionsFor(W2Utf8(url), functions);
    }
}

}  // namespace

SDlgWke::SDlgWke() : SDlgBase(L"LAYOUTGLOBAL:XML_WKEDLG") {}

// Searches by pointer and not by handle, so it does not depend on the window still existing.
// Leaving an entry behind would let FromWebView return a destroyed dialog.
SDlgWke::~SDlgWke() {
    for (auto it = OpenDialogs().begin(); it != OpenDialogs().end();) {
        it = it->second == this ? OpenDialogs().erase(it) : std::next(it);
    }
}

void SDlgWke::SetPageMode(HWND, int mode) { mode_ = mode; }

wkeWebView SDlgWke::GetWebView() const { return wke_test_ ? wke_test_->GetWebView() : nullptr; }

// Goes from view to control to host window to map entry. A view hosted by some other window has no
// entry, which is how the script functions turn away calls from outside these dialogs.
SDlgWke* SDlgWke::FromWebView(wkeWebView view) {
    SWkeWebkit* control = view ? SWkeWebkit::FromWebView(view) : nullptr;
    SHostWnd* host = control ? control->GetContainer() : nullptr;
    if (!host) return nullptr;
    const auto found = OpenDialogs().find(host->GetHwnd());
    return found == OpenDialogs().end() ? nullptr : found->second;
}

// One string for the whole process: a path set by a login page also holds for dialogs opened
// later.
std::wstring& SDlgWke::RegisterPath() {
    static std::wstring path = L"Index/UserLogin/DoRegister?";
    return path;
}

std::wstring SDlgWke::PageUrlFor(int mode) {
    CBLLAccountMgr& account = CBLLAccountMgr::Instance();
    switch (mode) {
        case kWkeLogin:
        case kWkeLoginTitled:
            return account.GetLoginUrl();
        case kWkeUserCenter:
        case kWkeUserCenter2:
            return account.GetUserCenterUrl();
        case kWkeAbout:
            return account.GetAboutUrl();
        case kWkeFeedback:
            return account.GetFeedbackUrl();
        case kWkeRegister: {
            const std::wstring json = RegisterPageJson(GetThemeName());
            return Text(account.GetUrlBuilder()->BuildUrl(json.c_str(), RegisterPath().c_str(),
                                                          account.GetAppServerUrl().c_str()));
        }
        // SetupWebPage answers an empty address with the error box.
        default:
            return {};
    }
}

// Rounds to the nearest pixel: 7 at 125 % is (875 + 50) / 100 = 9.
int SDlgWke::Scaled(int value) const { return (value * GetHostScale() + 50) / 100; }

// The padding is scaled even when the size is already in pixels. At 125 %, a scaled 140 becomes
// 175 + 2 * 9 = 193, while an unscaled 400 becomes 418.
void SDlgWke::ResizeTo(int width, int height, bool scale) {
    const int w = (scale ? Scaled(width) : width) + 2 * Scaled(kPadding);
    const int h = (scale ? Scaled(height) : height) + 2 * Scaled(kPadding);
    SetWindowPos(GetHwnd(), nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads the window's current size, so it has to follow ResizeTo. A window 200 wide over a parent
// from 100 to 900 goes to 100 + (800 - 200) / 2 = 400. Without a usable parent it centres on the
// screen.
void SDlgWke::CentreOnParent() {
    RECT area{0, 0, 1280, 1024};
    HWND parent = ::GetParent(GetHwnd());
    if (!parent || !::GetWindowRect(parent, &area)) area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT own{};
    ::GetWindowRect(GetHwnd(), &own);
    const int w = own.right - own.left;
    const int h = own.bottom - own.top;
    SetWindowPos(GetHwnd(), nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The loading box's animation runs only while the box shows.
void SDlgWke::ShowLoadingBox(bool show) {
    if (wnd_loading_) wnd_loading_->SetVisible(show, true);
    if (loading_animation_) show ? loading_animation_->Start() : loading_animation_->Stop();
}

// While loading, the view is shrunk to nothing and not hidden; visibility belongs to ShowError.
// Turning the box off leaves the window at its small size, so the caller must resize it.
void SDlgWke::ShowLoading(bool show) {
    ShowLoadingBox(show);
    if (show) {
        ResizeTo(140, 140, true);
        CentreOnParent();
    }
    if (wke_test_) wke_test_->SetAttribute(L"size", show ? L"0,0" : L"-2,-2");
    loading_shown_ = show;
}

// Hiding the error box brings the view back but leaves the window's size and the loading box
// alone.
void SDlgWke::ShowError(bool show) {
    if (wnd_error_) wnd_error_->SetVisible(show, true);
    if (wke_test_) wke_test_->SetVisible(!show, true);
    if (show) {
        ShowLoadingBox(false);
        ResizeTo(160, 160, true);
        CentreOnParent();
        SetCorner(4);
    }
}

void SDlgWke::HideCaption() {
    if (!caption_wke_) return;
    caption_wke_->SetAttribute(L"pos", L"0,0,0,0");
    caption_wke_->SetVisible(false, true);
}

// Page, root and window skin change together, so the rounded page never sits in a square frame.
// Zero selects the square look with a border shadow.
void SDlgWke::SetCorner(int corner) {
    if (!wke_test_ || !wnd_root_) return;
    wke_test_->SetAttribute(L"corner", std::to_wstring(corner));
    wke_test_->SetAttribute(L"class", L"gts_wke_bkgnd_page");
    wnd_root_->SetAttribute(L"class", corner > 0 ? L"gts_wke_bkgnd_round" : L"gts_wke_bkgnd_normal");
    SetAttribute(L"skin", corner > 0 ? L"gs_bg_round_shadow" : L"gs_bg_border_shadow");
}

void SDlgWke::OnInitDialog() {
    wnd_root_ = FindChildByName(L"wnd_root");
    wnd_error_ = FindChildByName(L"wnd_error");
    caption_wke_ = FindChildByName(L"caption_wke");
    wnd_loading_ = FindChildByName(L"wnd_loading");
    loading_animation_ = FindChildByName2<STextLoadAnimateControl>(L"ani_loading");
    wke_test_ = FindChildByName2<SWkeWebkit>(L"wke_test");
    title_name_ = FindChildByName(L"title_name");
    // Registered before SetupWebPage starts the load, or early script calls from the page would
    // find no dialog.
    OpenDialogs()[GetHwnd()] = this;
    ShowError(false);
    HideCaption();
    SetCorner(4);
    ShowLoading(true);
    SetupWebPage(mode_);
    initialised_ = true;
}

// Binding and origin rules come before the address is set, because setting it starts the load and
// the page's scripts may call at once. Also used for reloads, so it resets the load state each
// time.
void SDlgWke::SetupWebPage(int mode) {
    jsBindFunction("jsCopyTextData", &JsCopyTextData, 1);
    jsBindFunction("jsCommonTipDlg", &JsCommonTipDlg, 1);
    jsBindFunction("jsGetSystemInfo", &JsGetSystemInfo, 0);
    jsBindFunction("ShowFeedbackWindow", &JsShowFeedbackWindow, 0);
    mode_ = mode;
    load_state_ = -9999;
    switch (mode) {
        case kWkeLoginTitled:
            if (title_name_) title_name_->SetWindowText(L"登录");
            [[fallthrough]];
        case kWkeLogin:
        case kWkeRegister:
            jsBindFunction("jsLoginDlgNotify", &JsLoginDlgNotify, 1);
            break;
        case kWkeUserCenter:
        case kWkeUserCenter2:
            jsBindFunction("UserinfoDlgNotify", &JsUserinfoDlgNotify, 1);
            jsBindFunction("wc_UserLogin", &JsWcUserLogin, 1);
            break;
        case kWkeAbout:
            jsBindFunction("jsAboutDlgNotify", &JsAboutDlgNotify, 1);
            break;
        case kWkeFeedback:
            jsBindFunction("fb_close", &JsFbClose, 1);
            jsBindFunction("fb_OpenUrl", &JsFbOpenUrl, 1);
            break;
        default:
            break;
    }
    AllowServiceOrigins();
    url_ = PageUrlFor(mode);
    if (wke_test_) wke_test_->SetAttribute(L"url", url_);
    if (url_.empty()) {
        // ShowLoading comes first because it restores the view's size; ShowError then hides the
        // view and sets the size of the error box.
        ShowLoading(false);
        HideCaption();
        ShowError(true);
    }
}

void SDlgWke::OnWkeLoadResult(WPARAM result) {
    if (!IsWindow(GetHwnd())) return;
    if (result == kWkeLoaded) {
        load_state_ = 0;
        ShowError(false);
        const CSize content = wke_test_ ? wke_test_->GetContentSize() : CSize(400, 400);
        // These modes get the rounded frame; the others are shown square.
        const bool framed = mode_ == kWkeLoginTitled || mode_ == kWkeRegister || mode_ == kWkeUserCenter2;
        SetCorner(framed ? 17 : 0);
        HideCaption();
        // Kept before ShowLoading clears the flag. The fade then runs only when the page replaces
        // the loading box, not after OnBtnFlush or a repeated result on a DPI change.
        const bool wasLoading = loading_shown_;
        ShowLoading(false);
        ResizeTo(content.cx, content.cy, false);  // the view's content size is in the window's pixels
        CentreOnParent();
        if (wasLoading) AnimateWindow(GetHwnd(), kFadeInMs, AW_BLEND);
        if (wke_test_) wke_test_->SetFocus();
    } else if (result == kWkeLoadFailed || result == kWkeTimedOut) {
        load_state_ = -9999;
        HideCaption();
        ShowError(true);
        AnimateWindow(GetHwnd(), kFadeInMs, AW_BLEND);
        StatParams::Instance().ReportPageLoadFail(url_);
    }
}

// The code becomes the result of DoModal, mostly unchanged; -1 ends with 8 and -3 with 1, the same
// result as code 1. Unknown codes are ignored.
void SDlgWke::OnJsNotify(int code) {
    if (!IsWindow(GetHwnd())) return;
    switch (code) {
        case -1:
            EndDialog(8);
            break;
        case -3:
            EndDialog(1);
            break;
        case -6:
        case -5:
        case -4:
        case -2:
        case 0:
        case 1:
            EndDialog(code);
            break;
        case -7: {
            // A nested modal loop: this dialog stays open beneath and handles the rest of the
            // message once feedback closes.
            SDlgWke feedback;
            feedback.SetMode(kWkeFeedback);
            feedback.DoModal(UiRegistry::Instance().GetTopWindow());
            break;
        }
        case 12:
            mode_ = kWkeRegister;
            ReloadPage();
            break;
        case 14:
            mode_ = kWkeLoginTitled;
            ReloadPage();
            break;
        default:
            break;
    }
}

void SDlgWke::ReloadPage() {
    ShowError(false);
    HideCaption();
    ShowLoading(true);
    CentreOnParent();
    SetupWebPage(mode_);
}

// Unlike ReloadPage, it skips the loading box and gives the window its page size at once, so
// loading happens in view. For login at 125 % that is 500 by 600 plus 18 of padding each way.
void SDlgWke::OnBtnFlush() {
    const auto size = PageSizes().find(mode_);
    if (size != PageSizes().end()) {
        ResizeTo(size->second.cx, size->second.cy, true);
    } else {
        ResizeTo(400, 400, false);
    }
    // Lets a slow page keep loading on this manual retry; nothing in this class turns the timeout
    // on again.
    if (wke_test_) wke_test_->SetLoadTimeoutEnabled(false);
    ShowError(false);
    HideCaption();
    ShowLoadingBox(false);
    if (wke_test_) wke_test_->SetAttribute(L"size", L"-2,-2");
    loading_shown_ = false;
    CentreOnParent();
    SetupWebPage(mode_);
}

BOOL SDlgWke::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            // The base goes first, as OnInitDialog looks up the controls by name.
            SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
            OnInitDialog();
            return TRUE;
        case WM_WKE_PAGE_NOTIFY:
            OnJsNotify(static_cast<int>(wparam));
            return TRUE;
        case WM_WKE_NOTIFY_CONTAINER:
            OnWkeLoadResult(wparam);
            return TRUE;
        case WM_CLOSE:
            EndDialog(kWkeClosed);
            return TRUE;
        case WM_DPICHANGED: {
            BOOL handled = SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
            // Replays the last load state so that size, corner and position are worked out again
            // for the new scale. The flag holds this back until OnInitDialog has found the
            // controls.
            if (initialised_) SendMessageW(hwnd, WM_WKE_NOTIFY_CONTAINER, static_cast<WPARAM>(load_state_), 0);
            return handled;
        }
        default:
            return SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }
}

bool SDlgWke::OnFireEvent(EventArgs& args) {
    if (args.GetID() == EVT_CMD) {
        if (args.NameFrom() == L"btn_close") {
            EndDialog(kWkeClosed);
            return true;
        }
        if (args.NameFrom() == L"btn_flush") {
            OnBtnFlush();
            return true;
        }
        // The spelling is the control's name and has to match the layout. The click counts as
        // handled even when there is no URL builder to open the service with.
        if (args.NameFrom() == L"btn_fail_cutomer") {
            CBLLAccountMgr& account = CBLLAccountMgr::Instance();
            if (IMorvaneUrlBuilder* urls = account.GetUrlBuilder()) {
                urls->OpenService(product_title_.c_str(), L"pc_button", 0, account.GetAppServerUrl().c_str());
            }
            return true;
        }
    }
    return SDlgBase::OnFireEvent(args);
}

}  // namespace SOUI
