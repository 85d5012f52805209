#pragma once
// SPartBottom: the handler of the bar at the foot of the home page ("part_bottom"): the official
// site and customer-service buttons, the advert strip in a web view, the update button (shown
// only when the service knows a newer version) and the version text.

#include <memory>
#include <string>

#include "mainwindow/main_window/account_link.h"
#include "online/advertise_ui.h"
#include "ui/controls/part_ctrl.h"

namespace SOUI {
class EventArgs;
class SWkeWebkit;
class EventWkeNotify;
}  // namespace SOUI

class SPartBottom : public SOUI::ISCtrlPartHandler, public IBLLAdvertiseUI {
public:
    static constexpr const wchar_t* kAdvertPath = L"Index/Ad/newClientAd?";

    SPartBottom(SOUI::SHostWnd* host, SOUI::SCtrlPart* part, AccountLink account = {});
    ~SPartBottom() override;

    void OnInit() override;
    void OnCommand(UINT, UINT, LPARAM) override {}
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
    LRESULT OnCopyData(WPARAM wparam, LPARAM lparam) override;

    // The account library's answer (0 without an account service).
    int OpenCustomerService();
    // Skin names of the site, service and update buttons; empty names keep the present ones.
    void SetButtonSkins(const std::wstring& site, const std::wstring& service, const std::wstring& update);

    // Before the advert library handles a click in the strip: it learns the current user.
    void OnAdvertiseClick(CBLLAdvertiseUI* bridge) override;
    CBLLAdvertiseUI* GetAdvertBridge() const { return advert_bridge_.get(); }

private:
    void SetupAdvertStrip();
    bool OnAdvertNotify(SOUI::EventWkeNotify& args);
    bool OnWebClick(SOUI::EventArgs& args);
    bool OnCustomerClick(SOUI::EventArgs& args);
    bool OnUpdateClick(SOUI::EventArgs& args);
    void ApplyButtonSkins();

    AccountLink account_;
    std::unique_ptr<CBLLAdvertiseUI> advert_bridge_;
    SOUI::SWindow* site_button_ = nullptr;
    SOUI::SWindow* service_button_ = nullptr;
    SOUI::SWindow* update_button_ = nullptr;
    SOUI::SWindow* version_ = nullptr;
    SOUI::SWkeWebkit* advert_ = nullptr;
    std::wstring skins_[3];
    bool ui_built_ = false;
};
