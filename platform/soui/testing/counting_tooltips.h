#pragma once
// Shared by tests of hosts that replace or keep the kit's tooltip: a tooltip factory that counts
// what it makes and destroys.

#include <string>

#include "platform/soui/application.h"
#include "platform/soui/tooltip.h"

namespace SOUI::testing {

class CountingTooltipFactory : public ITooltipFactory {
public:
    class Tip : public IToolTip {
    public:
        BOOL PreTranslateMessage(MSG*) override { return FALSE; }
        void SetTip(const TipId&, const CRect&, const std::wstring&, int) override {}
        void DropTip() override {}
        void TrackMouse(MSG*) override {}
    };
    IToolTip* CreateToolTip(HWND) override {
        ++made;
        return new Tip;
    }
    void DestroyToolTip(IToolTip* tooltip) override {
        ++destroyed;
        delete tooltip;
    }
    int made = 0;
    int destroyed = 0;
};

}  // namespace SOUI::testing
