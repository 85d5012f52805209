/*
 * Forwards a host window's tooltip calls to popups kept in a map, where the constructor enters one
 * under key 0. Installing swaps this tooltip into the host and hands the former one to the
 * factory; removing swaps it out again and deletes it. The popup belongs to its window, so it ends
 * through DestroyWindow and not through delete.
 */
#include "ui/framework/tooltip_manager.h"

#include "platform/soui/application.h"
#include "platform/soui/host_wnd.h"
#include "ui/framework/tooltip_popup.h"

namespace SOUI {

// When the popup cannot be created the map stays empty, and the forwarding calls then do nothing.
SMgrTooltip::SMgrTooltip(HWND host) {
    auto* popup = new STooltipCmn(host);
    if (popup->CreatePopup()) {
        popups_[0] = popup;
    } else {
        delete popup;
    }
}

SMgrTooltip::~SMgrTooltip() {
    // Destroying the window deletes the popup.
    if (STooltipCmn* popup = DefaultPopup()) popup->DestroyWindow();
    popups_.clear();
}

STooltipCmn* SMgrTooltip::DefaultPopup() const {
    const auto found = popups_.find(0);
    return found == popups_.end() ? nullptr : found->second;
}

BOOL SMgrTooltip::PreTranslateMessage(MSG* msg) {
    for (const auto& [key, popup] : popups_) {
        if (popup->PreTranslateMessage(msg)) return TRUE;
    }
    return FALSE;
}

void SMgrTooltip::SetTip(const TipId& id, const CRect& rect, const std::wstring& text, int scale) {
    // A host without an entry falls back to the default popup.
    const auto found = popups_.find(id.host);
    STooltipCmn* popup = found != popups_.end() ? found->second : DefaultPopup();
    if (popup) popup->SetTip(id, rect, text, scale);
}

void SMgrTooltip::DropTip() {
    for (const auto& [key, popup] : popups_) popup->DropTip();
}

void SMgrTooltip::TrackMouse(MSG* msg) {
    for (const auto& [key, popup] : popups_) popup->TrackMouse(msg);
}

void InstallMgrTooltip(SHostWnd& host, SMessageLoop& loop) {
    if (!host.GetToolTip()) return;
    IToolTip* kit_tooltip = host.ReplaceToolTip(new SMgrTooltip(host.GetHwnd()), &loop);
    if (ITooltipFactory* factory = SApplication::Get().GetTooltipFactory()) factory->DestroyToolTip(kit_tooltip);
}

void RemoveMgrTooltip(SHostWnd& host) {
    // The cast gives null both for no tooltip and for one of another type.
    if (!dynamic_cast<SMgrTooltip*>(host.GetToolTip())) return;
    delete host.ReplaceToolTip(nullptr, nullptr);
}

}  // namespace SOUI
