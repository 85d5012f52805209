#pragma once
// SProgress ("progress"): how far a task has come, as a bar filled from the left (from the
// bottom with "vertical") between "min" and "max"; "value" is clamped into that range.
// "bkgndSkin" and "posSkin" draw the empty and the filled part; "showPercent" writes the percent.

#include "platform/soui/skin_ref.h"
#include "platform/soui/window.h"

namespace SOUI {

class SProgress : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"progress";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // A maximum below the minimum is taken as the minimum.
    void SetRange(int minimum, int maximum);
    void GetRange(int* minimum, int* maximum) const;
    // Clamped into the range; true when the value changed.
    bool SetValue(int value);
    // The value clamped into the range (the layout may give them in any order).
    int GetValue() const;
    bool IsVertical() const { return vertical_; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    CSize GetContentSize(int width_hint) override;
    void OnPaint(SRenderTarget& rt) override;
    // The value as a fraction of the range, 0 to 1.
    double Fraction() const;
    // Draws the empty bar over `bar` and the filled part over `filled`.
    void DrawBar(SRenderTarget& rt, const CRect& bar, const CRect& filled);

    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    bool vertical_ = false;

private:
    SkinRef bkgnd_skin_;
    SkinRef pos_skin_;
    bool show_percent_ = false;
};

}  // namespace SOUI
