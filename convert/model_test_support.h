#pragma once
// Shared by the tests of the conversion modes: a UI thread that runs the results the workers
// post, and prompts that answer as a user would and remember what they were asked.

#include <gtest/gtest.h>

#include <thread>

#include "convert/cnv_prompts.h"
#include "convert/convert_test_support.h"
#include "convert/mdl_cnv.h"
#include "foundation/main_thread_dispatcher.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace convert_test {

class FakePrompts : public ICnvPrompts {
public:
    void ShowBusyTip(HWND) override { ++busyTips; }
    bool Confirm(HWND, const std::wstring& line) override {
        questions.push_back(line);
        return confirm;
    }
    std::vector<std::wstring> PickFiles(HWND, const std::vector<CFileFormat>&) override { return picked; }
    std::vector<std::wstring> PickFolderFiles(HWND) override { return picked; }
    std::vector<std::wstring> DroppedPaths(HDROP) override { return picked; }
    // As the progress dialog: one result a tick, until a tick takes nothing while no task is left.
    // With cancelCheckAfter, cancels as the dialog's button does once that many were taken.
    void RunCheckProgress(HWND, ITask2UI& checker, int) override {
        int taken = 0;
        for (;;) {
            const std::size_t now = checker.TakeResults(1);
            taken += static_cast<int>(now);
            if (taken == cancelCheckAfter) {
                checker.StopAll(false);
                checker.ClearResults();
            }
            if (now == 0 && checker.TaskCount() == 0) break;
            std::this_thread::yield();
        }
    }
    bool ShowFailures(HWND, const CnvFailures& shown, int count, CnvSummaryKind kind) override {
        failures.push_back(shown);
        failureCounts.push_back(count);
        failureKinds.push_back(kind);
        return openFolder;
    }
    bool ShowFinished(HWND, const CnvBatchSummary& summary) override {
        ++finished;
        finishedLines.push_back(FinishedLine(summary));
        return openFolder;
    }
    void OpenFolder(HWND, const std::wstring& folder) override { openedFolders.push_back(folder); }
    std::wstring PickOutputFolder(HWND, const std::wstring&) override { return pickedFolder; }
    void RevealFile(const std::wstring& path) override { revealed.push_back(path); }
    void ReportBatch(const CnvBatchSummary& summary, const CCnvOptions&, int) override {
        reports.push_back(summary);
    }

    // Answers.
    bool confirm = true;
    bool openFolder = true;
    int cancelCheckAfter = -1;
    std::vector<std::wstring> picked;
    std::wstring pickedFolder;
    // What was asked.
    int busyTips = 0;
    int finished = 0;
    std::vector<std::wstring> finishedLines;
    std::vector<std::wstring> questions;
    std::vector<CnvFailures> failures;
    std::vector<int> failureCounts;
    std::vector<CnvSummaryKind> failureKinds;
    std::vector<std::wstring> openedFolders;
    std::vector<std::wstring> revealed;
    std::vector<CnvBatchSummary> reports;
};

class ModelTest : public ConvertTest {
protected:
    void SetUp() override {
        ConvertTest::SetUp();
        MainThreadDispatcher::Instance();
        procedure_ = [](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
            if (message == WM_MAIN_THREAD_TASK) {
                MainThreadDispatcher::Instance().RunMainThreadTask(hwnd, message, wparam, lparam);
                return 0;
            }
            return DefWindowProcW(hwnd, message, wparam, lparam);
        };
        window_ = velmora::win32::testing::CreateTestWindow(&procedure_);
        MainThreadDispatcher::Instance().SetTargetWindow(window_);
        prompts_ = std::make_shared<FakePrompts>();
    }
    void TearDown() override {
        velmora::win32::testing::PumpPending();
        MainThreadDispatcher::Instance().SetTargetWindow(nullptr);
        DestroyWindow(window_);
        ConvertTest::TearDown();
    }

    // A model of the mode writing into Out(), without a page.
    template <class Model>
    std::unique_ptr<Model> MakeModel() {
        auto model = std::make_unique<Model>();
        model->SetPrompts(prompts_);
        model->CreateUI(nullptr, nullptr);
        model->Options().outDir = OutDir();
        model->Options().srcToOutDir = false;
        return model;
    }

    // Copies of the coloured drawing under the names.
    std::vector<std::wstring> Drawings(const std::vector<std::string>& names) {
        const std::wstring made = ColouredDrawing();
        std::vector<std::wstring> paths;
        for (const std::string& name : names) {
            const fs::path path = env_.tempDir() / "in" / name;
            fs::create_directories(path.parent_path());
            fs::copy_file(W2Utf8(made), path, fs::copy_options::overwrite_existing);
            paths.push_back(Utf82W(path.string()));
        }
        return paths;
    }

    // Runs the UI thread until the condition holds (the workers post meanwhile).
    template <typename Condition>
    void PumpUntil(Condition condition) {
        MSG msg;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!condition()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the model never got there";
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            else
                std::this_thread::yield();
        }
    }

    velmora::win32::testing::Procedure procedure_;
    HWND window_ = nullptr;
    std::shared_ptr<FakePrompts> prompts_;
};

}  // namespace convert_test
