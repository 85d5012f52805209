#pragma once
// Stand-ins for the windows, pages and dialogs of later folders, recording what the controller
// asked of them, and prompts that answer as a test says.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/app_windows.h"
#include "app/controller/bll_main.h"
#include "app/controller/open_drawing_list.h"
#include "app/controller/prompts.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace controller_testing {

struct PartsLog {
    int tab_syncs = 0;
    int refreshes[3] = {0, 0, 0};
    std::vector<std::int32_t> entered;
    int saves = 0;
    int options_dialogs = 0;
    std::vector<std::pair<FailedFileMap, int>> summaries;
    int confirm_close = 1;
    bool convert_hides = true;
};

class FakeMainWindow : public IMainWindow {
public:
    explicit FakeMainWindow(PartsLog& log) : log_(log) {}
    ~FakeMainWindow() override {
        if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    }
    HWND Create() override {
        hwnd_ = velmora::win32::testing::CreateTestWindow(&procedure_, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        return hwnd_;
    }
    HWND GetHwnd() override { return hwnd_; }
    SOUI::SHostWnd* GetHostWnd() override { return nullptr; }
    SOUI::SCtrlPart* FindPart(const std::wstring&) override { return nullptr; }
    void SyncTabs(const COpenDrawingList&) override { ++log_.tab_syncs; }
    int ConfirmClose(int) override { return log_.confirm_close; }
    int OpenCustomerService() override { return 0; }
    void ShowFeedbackPage() override {}

private:
    PartsLog& log_;
    // Answers the verbs' message as the real main window does.
    velmora::win32::testing::Procedure procedure_ = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == kMsgRunVerbs) {
            CBllMain::Instance()->HandleCommandVerb();
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    };
    HWND hwnd_ = nullptr;
};

class FakeConvertWindow : public IConvertWindow {
public:
    explicit FakeConvertWindow(PartsLog& log) : log_(log) {}
    HWND Create() override { return nullptr; }
    HWND GetHwnd() override { return nullptr; }
    void ShowNear(HWND) override {}
    bool TryHide() override { return log_.convert_hides; }

private:
    PartsLog& log_;
};

class FakePage : public IViewerPageMdl {
public:
    FakePage(PartsLog& log, std::int32_t id) : log_(log), id_(id) {}
    std::int32_t GetPageId() override { return id_; }
    int Create(IMainWindow*, SOUI::SCtrlPart*) override { return 0; }
    int Refresh() override {
        ++log_.refreshes[id_];
        return 0;
    }
    int OnLeave(std::int32_t) override { return 0; }
    int OnEnter(std::int32_t index) override {
        log_.entered.push_back(index);
        return 0;
    }
    void SaveCurrent() override { ++log_.saves; }

private:
    PartsLog& log_;
    std::int32_t id_;
};

class FakeParts : public IAppParts {
public:
    explicit FakeParts(PartsLog& log) : log_(log) {}
    std::unique_ptr<IMainWindow> MakeMainWindow() override { return std::make_unique<FakeMainWindow>(log_); }
    std::unique_ptr<IConvertWindow> MakeConvertWindow() override { return std::make_unique<FakeConvertWindow>(log_); }
    std::unique_ptr<IBllMdl> MakeHomePage(CMgrHistory&) override { return std::make_unique<FakePage>(log_, 1); }
    std::unique_ptr<IViewerPageMdl> MakeViewerPage(COpenDrawingList&, CMgrHistory&) override {
        return std::make_unique<FakePage>(log_, 2);
    }
    void RunOptionsDialog(COptionCommon&, int, int) override { ++log_.options_dialogs; }
    void ShowFailureSummary(const FailedFileMap& failures, int total, int) override {
        log_.summaries.emplace_back(failures, total);
    }
    ReadAppInfo GetReadAppInfo() override { return {}; }
    void ReportOpenResult(const CMgrReadResult&) override {}

private:
    PartsLog& log_;
};

struct FakePrompts : IControllerPrompts {
    int save_answer = kSaveAnswerCancel;
    int asked_save = 0;
    int told_editing = 0;
    bool remove_answer = true;
    std::vector<std::wstring> not_saved;
    std::vector<std::vector<std::wstring>> save_questions;
    std::function<void()> while_asking_save;
    int AskSave(const std::vector<std::wstring>& paths) override {
        save_questions.push_back(paths);
        if (while_asking_save) while_asking_save();
        ++asked_save;
        return save_answer;
    }
    void TellEditing() override { ++told_editing; }
    bool AskRemoveFromHistory() override { return remove_answer; }
    void TellNotSaved(const std::vector<std::wstring>& paths) override {
        not_saved.insert(not_saved.end(), paths.begin(), paths.end());
    }
};

}  // namespace controller_testing
