#pragma once
// The batch conversion window: one top-level window holding the five conversion modes, each a
// mode model with its own page. It switches between the modes, hands the list buttons and the
// page events to the current mode, repaints the current list every 100 ms while it shows so that
// the rows' progress shows, and refuses to switch modes or to hide while the current mode is busy. Closing
// it only hides it.

#include <map>
#include <memory>

#include "app/controller/app_windows.h"
#include "convert/cnv_prompts.h"
#include "convert/mdl_cnv.h"
#include "ui/framework/dlg_base.h"

namespace SOUI {

class SDlgConvert : public SDlgBase, public IConvertWindow {
public:
    static constexpr UINT_PTR kRefreshTimer = 100;
    static constexpr UINT kRefreshMs = 100;

    // The dialogs default to the program's own; tests give theirs before Create.
    explicit SDlgConvert(std::shared_ptr<ICnvPrompts> prompts = nullptr);
    ~SDlgConvert() override;

    HWND Create() override;
    HWND GetHwnd() override { return SHostWnd::GetHwnd(); }
    void ShowNear(HWND owner) override;
    bool TryHide() override;

    int CurrentMode() const { return currentMode_; }
    CMdlCnv* Model(int mode) const;
    // A mode button was clicked: the mode becomes current unless the current one is busy.
    void SwitchMode(int mode);

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& args) override;

private:
    void OnInitDialog();
    void UpdateModeButtons();

    int currentMode_ = kCnvCad2Pdf;
    std::shared_ptr<ICnvPrompts> prompts_;
    std::map<int, std::shared_ptr<CMdlCnv>> models_;
    std::map<int, SWindow*> parts_;
    bool initialised_ = false;
};

}  // namespace SOUI
