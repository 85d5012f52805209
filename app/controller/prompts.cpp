#include "app/controller/prompts.h"

#include "foundation/path_parts.h"
#include "ui/framework/dlg_base.h"
#include "ui/helpers/file_name_fitting.h"
#include "ui/framework/message_dialog.h"
#include "ui/helpers/window_helpers.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"

namespace {

// The save question. Esc, the close button and closing the window all mean "取消": leaving the
// question must never throw the changes away.
class SDlgTipSave final : public SOUI::SDlgBase {
public:
    explicit SDlgTipSave(const std::vector<std::wstring>& paths)
        : SOUI::SDlgBase(L"LAYOUT:dlg_tip_save"), paths_(paths) {}

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == WM_CLOSE) {
            EndDialog(kSaveAnswerCancel);
            result = 0;
            return TRUE;
        }
        const BOOL handled = SOUI::SDlgBase::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
        // The kit's dialog opens where it was made (the screen's corner); the question belongs
        // over the window whose drawing it is about.
        if (message == WM_INITDIALOG) {
            ShowNames();
            CentreWindowOnOwner(GetHwnd());
        }
        return handled;
    }

protected:
    bool OnUnhandledKey(UINT key) override {
        if (key == VK_ESCAPE) {
            EndDialog(kSaveAnswerCancel);
            return true;
        }
        return SOUI::SDlgBase::OnUnhandledKey(key);
    }

private:
    // The most names listed; more are counted.
    static constexpr std::size_t kMostNames = 6;

    // One name a line, a long one shortened in its middle to the dialog's width.
    void ShowNames() {
        SOUI::SWindow* names = FindChildByName(L"txt_drawings");
        if (!names) return;
        UpdateLayout();
        std::wstring text;
        for (std::size_t i = 0; i < paths_.size() && i < kMostNames; ++i) {
            if (!text.empty()) text += L'\n';
            text += FitFileNameToWindow(names, GetFileNameOfPath(paths_[i], false), 0);
        }
        if (paths_.size() > kMostNames) text += L"\n等 " + std::to_wstring(paths_.size()) + L" 个文件";
        names->SetWindowText(text);
        names->SetVisible(!text.empty(), true);
        // The dialog took its height before it had names to show: it grows by their lines.
        const LONG width = GetClientRect().Width();
        const SOUI::CSize fitted = GetDesiredSize(width, GetSystemMetrics(SM_CYSCREEN));
        SetWindowPos(GetHwnd(), nullptr, 0, 0, width, fitted.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateLayout();
    }

    std::vector<std::wstring> paths_;
};

class DialogPrompts final : public IControllerPrompts {
public:
    int AskSave(const std::vector<std::wstring>& paths) override {
        SDlgTipSave dialog(paths);
        return static_cast<int>(dialog.DoModalOnTopWindow());
    }

    void TellEditing() override {
        SOUI::SDlgTipChina tip(L"提示", L"确定", L"");
        tip.AddLine(L"文件正在编辑中，请完成编辑后在操作");
        tip.DoModalOnTopWindow();
    }

    bool AskRemoveFromHistory() override {
        SOUI::SDlgTipChina tip(L"提示", L"确定", L"取消");
        tip.AddLine(L"是否从列表中移除该文件？");
        return tip.DoModalOnTopWindow() == 1;
    }

    void TellNotSaved(const std::vector<std::wstring>& paths) override {
        SOUI::SDlgTipChina tip(L"提示", L"确定", L"");
        tip.AddLine(L"图纸未能保存，已保持打开，所做的修改没有丢失：");
        for (const std::wstring& path : paths) tip.AddLine(path);
        tip.DoModalOnTopWindow();
    }
};

}  // namespace

std::unique_ptr<IControllerPrompts> MakeDialogPrompts() { return std::make_unique<DialogPrompts>(); }
