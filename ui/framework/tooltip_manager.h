#pragma once
// SMgrTooltip: the framework's tooltip of a host window, in place of the kit's. It forwards the
// kit's calls to its popup.

#include <map>

#include "platform/soui/tooltip.h"

namespace SOUI {

class STooltipCmn;
class SHostWnd;
class SMessageLoop;

class SMgrTooltip : public IToolTip {
public:
    explicit SMgrTooltip(HWND host);
    ~SMgrTooltip() override;
    SMgrTooltip(const SMgrTooltip&) = delete;
    SMgrTooltip& operator=(const SMgrTooltip&) = delete;

    BOOL PreTranslateMessage(MSG* msg) override;
    void SetTip(const TipId& id, const CRect& rect, const std::wstring& text, int scale) override;
    void DropTip() override;
    void TrackMouse(MSG* msg) override;

    // The popup tips go to when no host has one of its own; null when it could not be made.
    STooltipCmn* DefaultPopup() const;

private:
    // By the kit's handle of the host that owns the tip; 0 is the default popup.
    std::map<DWORD, STooltipCmn*> popups_;
};

// Puts an SMgrTooltip in place of the kit's tooltip of `host`, as a filter of `loop`; nothing
// for a host without a tooltip.
void InstallMgrTooltip(SHostWnd& host, SMessageLoop& loop);
// Takes the SMgrTooltip of `host` away again; nothing when the host has another tooltip.
void RemoveMgrTooltip(SHostWnd& host);

}  // namespace SOUI
