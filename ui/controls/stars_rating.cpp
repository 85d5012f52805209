#include "ui/controls/stars_rating.h"

#include "platform/soui/attribute_text.h"
#include "platform/soui/render_target.h"

namespace SOUI {

bool SStarsRating::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SStarsRating::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"starfore")) return star_.Set(value);
    if (EqualsNoCase(name, L"starchoose")) return chosen_star_.Set(value);
    int* number = EqualsNoCase(name, L"stargap")          ? &gap_
                  : EqualsNoCase(name, L"starnums")       ? &count_
                  : EqualsNoCase(name, L"starchoosenums") ? &chosen_
                                                          : nullptr;
    if (!number) return SWindow::OnAttribute(name, value, loading);
    const auto parsed = ParseInteger(value);
    if (!parsed) return E_INVALIDARG;
    *number = static_cast<int>(*parsed);
    return S_OK;
}

CSize SStarsRating::GetContentSize(int width_hint) {
    ISkinObj* star = star_.Get(GetScale());
    if (!star) return SWindow::GetContentSize(width_hint);
    const CSize size = star->GetSkinSize();
    return CSize((count_ - 1) * gap_ + count_ * size.cx, size.cy);
}

void SStarsRating::DrawRow(SRenderTarget& rt, const SkinRef& skin, int count) {
    ISkinObj* star = skin.Get(GetScale());
    if (!star) return;
    const CSize size = star->GetSkinSize();
    const CRect client = GetClientRect();
    for (int i = 0; i < count; ++i) {
        const int x = client.left + i * (gap_ + size.cx);
        star->Draw(rt, CRect(x, client.top, x + size.cx, client.top + size.cy), WndState_Normal);
    }
}

void SStarsRating::OnPaint(SRenderTarget& rt) {
    DrawRow(rt, star_, count_);
    DrawRow(rt, chosen_star_, chosen_);
    SWindow::OnPaint(rt);
}

void SStarsRating::OnMouseMove(UINT flags, CPoint point) {
    if (ISkinObj* star = star_.Get(GetScale())) {
        const int width = star->GetSkinSize().cx;
        const int left = GetClientRect().left;
        for (int i = 1; i <= count_; ++i) {
            if (point.x < left + i * (width + gap_)) {
                chosen_ = i;
                Invalidate();
                break;
            }
        }
    }
    SWindow::OnMouseMove(flags, point);
}

}  // namespace SOUI
