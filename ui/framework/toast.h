#pragma once
// The toast: a short text with an optional icon, shown over the top window without taking the
// focus for a second, fading out over its last fifth. SDlgToastBase keeps the time;
// SDlgToast builds the content.

#include <string>
#include <vector>

#include "ui/framework/dlg_base_wnd.h"

class SDlgToastBase : public SOUI::SDlgBaseWnd {
public:
    static constexpr UINT kTickTimer = 1;
    static constexpr UINT kTickMs = 10;

    explicit SDlgToastBase(std::wstring layout) : SDlgBaseWnd(std::move(layout)) {}

    // Shows the window for the display time, restarting it when already shown.
    void StartShow();
    float Duration() const { return duration_; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

protected:
    // Builds the content before each show.
    virtual void LayOut() = 0;

private:
    void OnTick();
    void SetAlpha(BYTE alpha);

    float remaining_ = 0.0f;  // ms
    float step_ = 0.0f;       // ms per tick
    float duration_ = 1000.0f;
};

class SDlgToast : public SDlgToastBase {
public:
    SDlgToast();

    // The window, without owner and hidden, ready for the first show.
    bool CreateHidden();
    // An empty text shows the icon alone; an empty skin name shows no icon.
    void Show(const std::wstring& text, const std::wstring& icon_skin);

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

protected:
    void LayOut() override;

private:
    std::wstring icon_skin_;
    std::vector<std::wstring> lines_;
    std::vector<SOUI::SWindow*> line_windows_;
    SOUI::SWindow* text_box_ = nullptr;
    SOUI::SWindow* icon_ = nullptr;
};
