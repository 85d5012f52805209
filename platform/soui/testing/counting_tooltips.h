#pragma once
// Shared by tests of hosts that replace or keep the kit's tooltip: a tooltip factory that counts
// what it makes and destroys, and writes down the tips its tooltips are given.

#include <string>
#include <vector>

#include "platform/soui/application.h"
#include "platform/soui/tooltip.h"

namespace SOUI::testing {

class CountingTooltipFactory : public ITooltipFactory {
public:
    struct GivenTip {
        std::wstring text;
        CRect rect;
        bool operator==(const GivenTip&) const = default;
    };
    class Tip : public IToolTip {
    public:
        explicit Tip(CountingTooltipFactory& factory) : factory_(factory) {}
        BOOL PreTranslateMessage(MSG*) override { return FALSE; }
        void SetTip(const TipId&, const CRect& rect, const std::wstring& text, int) override {
            factory_.given.push_back({text, rect});
        }
        void DropTip() override { ++factory_.dropped; }
        void TrackMouse(MSG*) override {}

    private:
        CountingTooltipFactory& factory_;
    };
    IToolTip* CreateToolTip(HWND) override {
        ++made;
        return new Tip(*this);
    }
    void DestroyToolTip(IToolTip* tooltip) override {
        ++destroyed;
        delete tooltip;
    }
    int made = 0;
    int destroyed = 0;
    std::vector<GivenTip> given;
    int dropped = 0;
};

}  // namespace SOUI::testing
