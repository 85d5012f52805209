#pragma once
// The bridge between the advert library and the bottom bar's advert view: status texts from the
// library go to the bar as a script to run in the view, and the view's clicks go to the library.
// The library is bound at construction; a missing library or export ends the program.

#include <string>

#include "platform/partners/kestrin_export.h"
#include "platform/partners/partner_library.h"
#include "platform/webview/wke.h"
#include "platform/win32/window_types.h"

namespace SOUI {
class SWindow;
}

class CBLLAdvertiseUI;

// The bottom bar's side: told of every click in the advert view.
class IBLLAdvertiseUI {
public:
    virtual void OnAdvertiseClick(CBLLAdvertiseUI* bridge) = 0;

protected:
    ~IBLLAdvertiseUI() = default;
};

// The library and its four exports.
class CBLLAdvertiseMgrLoader {
public:
    CBLLAdvertiseMgrLoader();
    virtual ~CBLLAdvertiseMgrLoader();
    IBLLAdvertiseMgr* GetManager() const { return get_(); }

private:
    velmora::partners::PartnerLibrary library_;
    GetBLLAdvertiseMgrFn get_ = nullptr;
    ReleaseBLLAdvertiseMgrFn release_ = nullptr;
};

class CBLLAdvertiseUI : public IBLLAdvertiseMgrInterface {
public:
    CBLLAdvertiseUI();
    ~CBLLAdvertiseUI() override = default;

    void SetWebView(SOUI::SWindow* view) { webView_ = view; }
    void SetNotifyWnd(HWND window) { notifyWindow_ = window; }
    void SetAdvertiseUI(IBLLAdvertiseUI* observer) { observer_ = observer; }
    IBLLAdvertiseMgr* GetManager() const { return manager_; }

    // The status as the script "adStatus('…')" for the bar's advert view, the status written
    // as an escaped string so no text of the service can run as script.
    void OnAdStatus(const wchar_t* status) override;
    bool BindJsFunctions() override;

    // The advert view's "adClick(id, target, detail)": the one function its page may call.
    static constexpr const char* kClickFunction = "adClick";
    static jsValue OnJsAdClick(jsExecState es, void* bridge);

private:
    CBLLAdvertiseMgrLoader loader_;
    SOUI::SWindow* webView_ = nullptr;
    HWND notifyWindow_ = nullptr;
    IBLLAdvertiseUI* observer_ = nullptr;
    IBLLAdvertiseMgr* manager_ = nullptr;
};

// "adStatus('…')" with the status as a script string literal.
std::wstring AdStatusScript(const std::wstring& status);
