#pragma once
// SSliderBar ("sliderbar"): a value chosen by dragging a thumb along a rail, by pressing on
// the rail (the thumb jumps there) or with the arrow, page, Home and End keys. Every change the
// user makes raises EventSliderPos. "thumbSkin" draws the thumb; the rail is drawn as the
// progress bar's.

#include "platform/soui/event.h"
#include "platform/soui/progress.h"

namespace SOUI {

class EventSliderPos final : public EventArgs {
public:
    EventSliderPos(SWindow* sender, int position);
    int position;
};

class SSliderBar : public SProgress {
public:
    static constexpr const wchar_t* kClassName = L"sliderbar";

    SSliderBar();
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
    UINT OnGetDlgCode() const override { return SC_WANTARROWS; }

    // Where the thumb is drawn, in host coordinates.
    CRect GetThumbRect() const;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    CSize GetContentSize(int width_hint) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    CSize ThumbSize() const;
    // The stretch the thumb's centre travels, along the slider's axis.
    void RailSpan(int* first, int* last) const;
    int ValueAt(int along) const;
    // Sets the value as the user chose it: repaints and raises the event when it changed.
    void UserSetValue(int value);

    SkinRef thumb_skin_;
    bool dragging_ = false;
    int grab_offset_ = 0;  // from the thumb's centre to the press, along the axis
};

}  // namespace SOUI
