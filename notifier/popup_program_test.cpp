#include "notifier/popup_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "notifier/popup_names.h"
#include "platform/win32/named_object.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::ChildProcess;
using velmora::testing::CommandOptions;
using velmora::testing::RunCommand;
using velmora::testing::TempEnvironment;

constexpr int kExitCodeOfMinusOne = 255;

// The popup program started for real, without a desktop.
class PopupProgram : public ::testing::Test {
protected:
    PopupProgram() { ::unsetenv("DISPLAY"); }

    std::string Viewer() const { return (environment.root() / "opt/Velmora/Velmora").string(); }
    int Run(const std::vector<std::string>& options, const std::string& program = VELMORA_SERVER_TIP) {
        std::vector<std::string> arguments{program};
        arguments.insert(arguments.end(), options.begin(), options.end());
        CommandOptions limits;
        limits.timeout = std::chrono::seconds(30);
        return RunCommand(arguments, limits).exitCode;
    }
    // The popup of that program's folder holds its single-instance name.
    static bool Shown(const std::string& program) {
        const auto joined = velmora::win32::JoinNamedObject(
            "mutex", PopupInstanceName(velmora::win32::Utf8ToWide(program)), /*only_existing=*/true);
        if (joined.fd < 0) return false;
        ::close(joined.fd);
        return true;
    }
    static bool WaitUntilShown(const std::string& program) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            if (Shown(program)) return true;
            ::usleep(10000);
        }
        return false;
    }
    bool DataFolderTouched() const { return fs::exists(environment.dataHome() / "Velmora"); }

    TempEnvironment environment;
};

TEST_F(PopupProgram, WithoutItsResourceFolderOrViewerItEndsAtOnce) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"-tr", VELMORA_SERVER_TIP_RESOURCES},
        {"-exepath", Viewer()},
        {"-exepath", Viewer(), "-tr"},                                // a flag, no value
        {"-tr", "-exepath", Viewer()},                                // likewise
        {"-TR", VELMORA_SERVER_TIP_RESOURCES, "-exepath", Viewer()},  // names are case-sensitive
    };
    for (const auto& options : cases) {
        EXPECT_EQ(Run(options), kExitCodeOfMinusOne) << options.size();
        EXPECT_FALSE(DataFolderTouched());
    }
}

TEST_F(PopupProgram, WithoutItsLayoutItEndsWithoutAWindow) {
    const fs::path empty = environment.root() / "no-ui";
    fs::create_directories(empty);
    const fs::path without_layout = environment.root() / "no-layout";
    fs::copy(VELMORA_SERVER_TIP_RESOURCES, without_layout, fs::copy_options::recursive);
    fs::remove(without_layout / "layout/main_wnd.xml");

    for (const fs::path& folder : {empty, without_layout}) {
        EXPECT_EQ(Run({"-tr", folder.string(), "-exepath", Viewer()}), kExitNoUi) << folder;
        EXPECT_FALSE(DataFolderTouched());
    }
}

TEST_F(PopupProgram, ALockThatCannotBeMadeIsAFailureNotAnotherPopup) {
    // the runtime folder, where the lock lives, is a file
    fs::remove_all(environment.runtimeDir());
    std::ofstream(environment.runtimeDir()) << "not a folder";
    EXPECT_EQ(Run({"-tr", VELMORA_SERVER_TIP_RESOURCES, "-exepath", Viewer()}), kExitNoInstanceLock);
    EXPECT_FALSE(DataFolderTouched());
}

TEST_F(PopupProgram, OnePopupPerProgramFolderName) {
    const std::vector<std::string> options{
        "-tr", VELMORA_SERVER_TIP_RESOURCES, "-exepath", Viewer(), "-cadpath", "/home/u/a.dwg"};
    ChildProcess first(VELMORA_SERVER_TIP, options);
    ASSERT_TRUE(WaitUntilShown(VELMORA_SERVER_TIP));

    EXPECT_EQ(Run(options), kExitAlreadyShown);
    EXPECT_TRUE(velmora::testing::ProcessAlive(first.pid()));

    // The same program in a folder of another name shows its own popup.
    const fs::path other = environment.root() / "Velmora 2.3/VelmoraServerTip";
    fs::create_directories(other.parent_path());
    fs::copy_file(VELMORA_SERVER_TIP, other);
    ChildProcess second(other.string(), options);
    EXPECT_TRUE(WaitUntilShown(other.string()));
    EXPECT_TRUE(velmora::testing::ProcessAlive(first.pid()));

    second.Kill();
    first.Kill();
}

}  // namespace
