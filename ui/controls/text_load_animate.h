#pragma once
// STextLoadAnimateControl ("textloadanimate"): a one-character label that steps through a range
// of icon-font glyphs on a timer to show that something is loading.
//   styleType    1: glyphs U+E052 to U+E0CB; anything else U+E100 to U+E176
//   changeTime   milliseconds between steps (20 when not above 0)
//   start        runs from creation

#include "platform/soui/window.h"

namespace SOUI {

class STextLoadAnimateControl : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"textloadanimate";
    static constexpr UINT kStepTimer = 89;
    static constexpr int kDefaultChangeTime = 20;
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    bool IsStarted() const { return started_; }
    // 1 and 2 are the styles; others fall back to 2.
    void SetStyleType(int style);
    void SetChangeTime(int ms);
    int GetChangeTime() const { return change_time_; }
    void Start();
    void Stop();
    wchar_t FirstGlyph() const { return first_; }
    wchar_t LastGlyph() const { return last_; }

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    void OnContainerReady() override;
    void OnTimer(UINT id) override;

private:
    void TakeGlyphRange();

    int style_ = 2;
    int change_time_ = kDefaultChangeTime;
    bool started_ = false;
    wchar_t first_ = 0xE100;
    wchar_t last_ = 0xE176;
};

}  // namespace SOUI
