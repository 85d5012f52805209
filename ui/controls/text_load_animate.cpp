#include "ui/controls/text_load_animate.h"

#include "platform/soui/attribute_text.h"

namespace SOUI {
namespace {

int ValidChangeTime(long long ms) {
    return ms > 0 ? static_cast<int>(ms) : STextLoadAnimateControl::kDefaultChangeTime;
}

}  // namespace

bool STextLoadAnimateControl::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT STextLoadAnimateControl::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"styleType")) {
        style_ = static_cast<int>(ParseInteger(value).value_or(style_));
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"changeTime")) {
        // A period of 0 or less would be a timer that never rests.
        change_time_ = ValidChangeTime(ParseInteger(value).value_or(kDefaultChangeTime));
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"start")) {
        started_ = ParseBool(value);
        return S_FALSE;
    }
    return SWindow::OnAttribute(name, value, loading);
}

void STextLoadAnimateControl::TakeGlyphRange() {
    first_ = style_ == 1 ? 0xE052 : 0xE100;
    last_ = style_ == 1 ? 0xE0CB : 0xE176;
}

void STextLoadAnimateControl::OnContainerReady() {
    TakeGlyphRange();
    SetWindowText(std::wstring(1, first_));
    if (started_) SetTimer(kStepTimer, static_cast<UINT>(change_time_));
}

void STextLoadAnimateControl::SetStyleType(int style) {
    if (started_) KillTimer(kStepTimer);
    style_ = style == 1 ? 1 : 2;
    TakeGlyphRange();
    if (started_) {
        SetWindowText(std::wstring(1, first_));
        SetTimer(kStepTimer, static_cast<UINT>(change_time_));
    }
}

void STextLoadAnimateControl::SetChangeTime(int ms) {
    if (started_) KillTimer(kStepTimer);
    change_time_ = ValidChangeTime(ms);
    if (started_) SetTimer(kStepTimer, static_cast<UINT>(change_time_));
}

void STextLoadAnimateControl::Start() {
    if (started_) return;
    SetWindowText(std::wstring(1, first_));
    SetTimer(kStepTimer, static_cast<UINT>(change_time_));
    started_ = true;
}

void STextLoadAnimateControl::Stop() {
    if (!started_) return;
    KillTimer(kStepTimer);
    started_ = false;
}

void STextLoadAnimateControl::OnTimer(UINT id) {
    if (id != kStepTimer) return SWindow::OnTimer(id);
    if (!IsVisible(true)) return;
    const wchar_t c = GetWindowText().empty() ? first_ : GetWindowText()[0];
    const wchar_t next = c < last_ ? (c < first_ ? first_ : static_cast<wchar_t>(c + 1)) : first_;
    SetWindowText(std::wstring(1, next));
}

}  // namespace SOUI
