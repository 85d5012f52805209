// Faults a user meets, met as a user meets them (a damaged drawing, a PDF named in capitals, a
// drawing deleted while open, the disk full while saving): each gives the user something to read on the
// screen (a screenshot shows it), the viewer stays usable (the disk-full case excepted, see there),
// and no file the user had is changed.
// Drawings reach the viewer as a file manager hands them over (a second start with
// "doubleClickFile"). Screenshots in e2e-shots/viewer-faults/<test>/ of the build.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/viewer_user.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace velmora::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgram = std::string(VELMORA_PROGRAM_FOLDER) + "/Velmora";

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ViewerFaults : public ::testing::Test {
protected:
    void SetUp() override {
        if (!user_.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        folder_ = environment_.root() / "drawings";
        fs::create_directories(folder_);
        viewer_ = std::make_unique<ViewerProcess>(std::vector<std::string>{kProgram}, shots_ / "viewer.log");
        main_ = user_.WaitForMainWindow(viewer_->pid());
        ASSERT_NE(main_, 0u) << "the viewer showed no window";
        const ScreenRect place = user_.Geometry(main_);
        user_.desktop().Unmaximise(main_, ScreenRect{0, 0, place.width, place.height});
        user_.Settled();
    }
    void TearDown() override {
        if (!viewer_ || !viewer_->Running()) return;
        user_.desktop().AskToClose(main_);
        viewer_->Wait(30s);
    }

    // Hands the drawing over as a file manager does and waits for what the screen shows then.
    Pixels HandOver(const fs::path& drawing) {
        const Pixels before = user_.Screen();
        ViewerProcess second({kProgram, "doubleClickFile", drawing.string()}, shots_ / "second.log");
        EXPECT_EQ(second.Wait(60s), 0) << "the second start did not hand over and end";
        return user_.Settled(&before, 60s);
    }

    // Something new on the screen beside the main window: a message or a dialog of the viewer.
    bool SaysSomething(const std::vector<unsigned long>& before) {
        return user_.WaitForNewWindow(viewer_->pid(), before, 30s) != 0;
    }

    testing::TempEnvironment environment_;
    fs::path shots_ = ShotsFolder(std::string("viewer-faults/") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    DesktopUser user_{shots_};
    fs::path folder_;
    std::unique_ptr<ViewerProcess> viewer_;
    unsigned long main_ = 0;
};

TEST_F(ViewerFaults, ADamagedDrawingGivesAMessageAndStaysAsItWas) {
    const fs::path damaged = folder_ / "damaged.dwg";
    {
        const std::string good = Bytes(testing::SamplesDir("corpus") / "example_2004.dwg");
        std::ofstream(damaged, std::ios::binary) << good.substr(0, good.size() / 3);
    }
    const std::string before = Bytes(damaged);
    const auto windows = user_.WindowsOf(viewer_->pid());
    const Pixels shown = HandOver(damaged);
    user_.Shot("damaged-dwg", shown);
    EXPECT_TRUE(SaysSomething(windows) || ChangedPixels(user_.Screen(), shown, user_.Geometry(main_)) != 0)
        << "nothing told the user";
    user_.Shot("damaged-dwg-message", user_.Settled());
    EXPECT_EQ(Bytes(damaged), before) << "the damaged file was changed";
    EXPECT_TRUE(viewer_->Running()) << "the viewer ended";
}

TEST_F(ViewerFaults, APdfNamedInCapitalsOpensAndStaysAsItWas) {
    const fs::path pdf = folder_ / "PLAN.PDF";
    fs::copy_file(testing::SamplesDir("convert") / "plan.PDF", pdf);
    const std::string before = Bytes(pdf);
    const Pixels shown = HandOver(pdf);
    user_.Shot("capital-pdf", shown);
    EXPECT_EQ(Bytes(pdf), before);
    EXPECT_TRUE(viewer_->Running());
}

TEST_F(ViewerFaults, ADrawingDeletedWhileOpenCanBeSavedAgain) {
    const fs::path drawing = folder_ / "gone.dwg";
    fs::copy_file(testing::SamplesDir("corpus") / "example_2004.dwg", drawing);
    user_.Shot("opened-before-deleting", HandOver(drawing));
    fs::remove(drawing);
    // Ctrl+S on the drawing whose file is gone: it is written again, or the user is told.
    const Pixels before = user_.Screen();
    user_.desktop().FocusWindow(main_);
    user_.Move(main_, Spot{400, 400});
    user_.Chord(XK_Control_L, XK_s);
    const Pixels after = user_.Settled(&before, 30s);
    user_.Shot("saved-after-deleting", after);
    EXPECT_TRUE(fs::exists(drawing) || after.argb != before.argb) << "saving said nothing";
    EXPECT_TRUE(viewer_->Running());
}

TEST_F(ViewerFaults, ADiskFullWhileSavingLeavesTheDrawingAsItWas) {
    const fs::path drawing = folder_ / "full.dwg";
    fs::copy_file(testing::SamplesDir("corpus") / "example_2004.dwg", drawing);
    user_.Shot("opened", HandOver(drawing));
    const std::string before = Bytes(drawing);
    // From now on the viewer may write no file larger than 64 KB: the disk is full for it.
    const rlimit full{64 * 1024, 64 * 1024};
    ASSERT_EQ(::prlimit(viewer_->pid(), RLIMIT_FSIZE, &full, nullptr), 0);
    const Pixels shown = user_.Screen();
    user_.desktop().FocusWindow(main_);
    user_.Move(main_, Spot{400, 400});
    user_.Chord(XK_Control_L, XK_s);
    user_.Shot("saving-on-a-full-disk", user_.Settled(&shown, 30s));
    // The save fails with the viewer's message instead of the system ending the viewer, and the
    // drawing the user had is whole, with no half-written file beside it.
    EXPECT_EQ(Bytes(drawing), before) << "the drawing was damaged by the failed save";
    EXPECT_TRUE(viewer_->Running()) << "the oversized write ended the viewer";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"full.dwg"});
}

}  // namespace
}  // namespace velmora::e2e
