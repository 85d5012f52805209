#pragma once
// The two popups of a drawing with Tangent objects, glued to the centre of the page's drawing
// area: the tip that offers the conversion, and the conversion's progress with its cancel
// button. Neither takes the focus; Alt+F4 on either acts as its close button.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "mainwindow/dialogs/follow_popup.h"

// Makes the popup's window owned by `owner`, hidden.
bool CreateHiddenPopup(SOUI::SDlgFollow& popup, HWND owner);

class SDlgTipTengent : public SOUI::SDlgFollow {
public:
    // An action's true keeps the tip shown, false hides it.
    using Action = std::function<bool()>;

    SDlgTipTengent();
    void SetCloseAction(Action action) { close_ = std::move(action); }
    void SetConvertAction(Action action) { convert_ = std::move(action); }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    void Run(const Action& action);
    Action close_;
    Action convert_;
};

class SDlgConverting : public SOUI::SDlgFollow {
public:
    static constexpr UINT kTickTimer = 100;
    static constexpr UINT kTickMs = 500;

    SDlgConverting();
    // The text shown, the conversion's percentage (written by its worker) and its cancel.
    void SetState(const std::wstring& text, std::shared_ptr<std::atomic<int>> progress, std::function<void()> cancel);

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    void Tick();
    std::wstring text_ = L"天正转换中...";
    std::shared_ptr<std::atomic<int>> progress_;
    std::function<void()> cancel_;
};
