#pragma once
// Shared by the controller's tests: a private set of user folders, the drawing kernel started,
// a folder of drawings copied from the samples, and a drain that ends a batch as the progress
// dialog does (no task left and a drain that took nothing), without its 100 ms ticks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "drawing/oda_mgr.h"
#include "foundation/native_path.h"
#include "foundation/task_to_ui.h"
#include "platform/win32/com.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace controller_testing {

namespace fs = std::filesystem;

inline void DrainBatch(ITask2UI& source) {
    for (;;) {
        std::size_t taken = source.TakeResults(1);
        if (taken == 0 && source.TaskCount() == 0) return;
        if (taken == 0) std::this_thread::yield();
    }
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's entry starts COM before the file dialogs are used.
        CoInitializeEx(nullptr, 0);
        g_OdaMgr.Init();
        fs::create_directories(folder_);
    }
    void TearDown() override {
        g_OdaMgr.Uninit();
        CoUninitialize();
    }

    // A copy of a sample drawing under the given name; its wide path.
    std::wstring Drawing(const std::string& name, const std::string& sample = "dxf/Minimal_DXF_AC1009.dxf") {
        fs::path target = folder_ / name;
        fs::create_directories(target.parent_path());
        fs::copy_file(velmora::testing::SamplesDir() / sample, target, fs::copy_options::overwrite_existing);
        return WidePath(target);
    }
    std::wstring Missing(const std::string& name) { return WidePath(folder_ / name); }

    velmora::testing::TempEnvironment env_;
    fs::path folder_ = env_.root() / "drawings";
};

}  // namespace controller_testing
