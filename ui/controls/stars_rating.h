#pragma once
// SStarsRating ("starsrating"): a row of stars of which the first few are drawn as chosen; the
// mouse chooses how many.
//   starfore         every star's skin; starchoose drawn over the chosen ones
//   stargap          pixels between stars
//   starnums         how many stars; starchoosenums how many are chosen

#include "platform/soui/window.h"

namespace SOUI {

class SStarsRating : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"starsrating";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
    int GetChosenCount() const { return chosen_; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    CSize GetContentSize(int width_hint) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    void DrawRow(SRenderTarget& rt, const SkinRef& skin, int count);

    SkinRef star_;
    SkinRef chosen_star_;
    int gap_ = 0;
    int count_ = 1;
    int chosen_ = 1;
};

}  // namespace SOUI
