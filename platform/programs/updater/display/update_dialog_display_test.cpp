// The updater's window on a desktop: the offer at 100 % and 200 % scale, then a click on
// "立即更新" that downloads the package from a fake service over HTTPS on 127.0.0.1. With
// VELMORA_SCREENSHOT_DIR set, the pictures are saved there (updater-*.png).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/programs/updater/update_dialog.h"
#include "platform/soui/application.h"
#include "platform/soui/render_target.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/display.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"
#include "testing/child_process.h"
#include "testing/local_http_server.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"

namespace velmora::programs {
namespace {

namespace fs = std::filesystem;

// The window's size at 100 %; Snapshot multiplies it by the scale under test.
constexpr int kWidth = 480;
constexpr int kHeight = 320;

class UpdaterOnScreen : public ::testing::Test {
protected:
    // Skipping returns before the rest of the setup has run, and gtest then leaves the test body
    // out too, so no test meets a half-built fixture. A failed ASSERT below ends a test the same
    // way.
    void SetUp() override {
        if (!win32::HasDisplay()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        ::setenv("VELMORA_CA_FILE", certificates_.caFile().c_str(), 1);
        auto files = std::make_unique<SOUI::SResProviderFiles>();
        std::wstring error;
        ASSERT_TRUE(files->Init(VELMORA_UPDATER_RESOURCES, error));
        app_.AddResProvider(std::move(files));
        ASSERT_TRUE(app_.InitUiDef(L"uidef:xml_init"));

        const fs::path sample = environment_.root() / "package.bin";
        std::ofstream(sample, std::ios::binary) << package_;
        // The temporary stream on the line above is closed at the end of its statement, so
        // sha256sum reads all 200000 bytes. It prints the digest, then the file name; the first 64
        // characters are the digest in hex.
        const std::string sha256 = velmora::testing::RunCommand({"sha256sum", sample.string()}).output.substr(0, 64);
        server_.routes().Get("/pkg/Velmora-1.2.0.tar.gz", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(package_, "application/octet-stream");
        });
        server_.start();
        // The manifest is built by hand and goes straight to the dialog, so neither FetchManifest
        // nor ParseManifest takes part. Size and digest have to match package_, or DownloadPackage
        // ends with an error instead of placing the file.
        manifest_.version = "1.2.0";
        manifest_.notes = "· 打开大图纸的速度提升约 40%\n· 新增按图层批量导出 PDF\n· 修复测量标注在高分屏上的偏移";
        manifest_.url = server_.url("/pkg/Velmora-1.2.0.tar.gz");
        manifest_.sha256 = sha256;
        manifest_.size = package_.size();
        manifest_.fileName = "Velmora-1.2.0.tar.gz";
        // A viewer that has already ended: the package takes its place at once.
        velmora::testing::ChildProcess viewer("true", {});
        viewer.Wait();
        options_.viewerPid = viewer.pid();
        // Ends with a slash, so a test can append the file name directly.
        folder_ = (environment_.dataHome() / "Velmora/updates/").string();
    }
    // The variable belongs to the whole process; left set, it would reach tests that run later.
    void TearDown() override { ::unsetenv("VELMORA_CA_FILE"); }

    // Draws the dialog into a picture of its own at the given scale. At 200 the 480 x 320 window
    // becomes 960 x 640; scale and bounds are both set before drawing so that layout and picture
    // agree. The dialog keeps this scale and place afterwards.
    void Snapshot(UpdateDialog& dialog, int scale, const std::string& name) {
        const int width = kWidth * scale / 100, height = kHeight * scale / 100;
        dialog.SetHostScale(scale);
        dialog.Move(SOUI::CRect(0, 0, width, height));
        SOUI::SOffscreen image(width, height);
        dialog.RenderTo(image.target(), SOUI::CRect(0, 0, width, height));
        // The top byte of a pixel is its alpha, so 0 means the corner shows nothing of the card.
        EXPECT_EQ(image.Pixel(0, 0) >> 24, 0u);  // translucent round the card
        if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(image.SavePng(std::string(folder) + "/updater-" + name + "-" + std::to_string(scale) + ".png"));
        }
    }

    velmora::testing::TempEnvironment environment_;
    // Members are built in the order declared: the certificates need the environment's root and
    // the server needs the certificates, so these three must stay in this order.
    velmora::testing::TestCertificates certificates_{environment_.root()};
    velmora::testing::LocalHttpServer server_{certificates_};
    SOUI::SApplication app_{L"QmUp"};
    std::string package_ = std::string(200000, 'p');
    UpdateManifest manifest_;
    UpdateOptions options_;
    std::string folder_;
};

// Takes the dialog from Offer to Done through its real message handling: mouse messages start the
// download, and the messages its thread posts move the stages on.
TEST_F(UpdaterOnScreen, OffersTheNewVersionAndDownloadsItOnConfirmation) {
    UpdateDialog dialog(options_, manifest_, "", folder_);
    ASSERT_TRUE(dialog.Show());
    EXPECT_EQ(dialog.stage(), UpdateDialog::Stage::Offer);
    EXPECT_EQ(dialog.FindChildByName(L"txt_headline")->GetWindowText(), L"发现新版本 1.2.0");
    Snapshot(dialog, 200, "offer");
    Snapshot(dialog, 100, "offer");

    // A click on the primary button, as the desktop delivers it.
    dialog.SetHostScale(100);
    // The button's rectangle is read after scale and place are set, since both change where the
    // button lies.
    dialog.Move(SOUI::CRect(0, 0, kWidth, kHeight));
    const SOUI::CRect button = dialog.FindChildByName(L"btn_primary")->GetWindowRect();
    // The centre of the button, with x in the low word and y in the high word as mouse messages
    // carry them.
    const LPARAM at = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    PostMessageW(dialog.GetHwnd(), WM_MOUSEMOVE, 0, at);
    PostMessageW(dialog.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(dialog.GetHwnd(), WM_LBUTTONUP, 0, at);
    // The stage changes only while messages are handled, so the loop has to run here; sleeping
    // would leave the dialog in Offer. On failure the number of the stage it stuck in is printed.
    ASSERT_TRUE(win32::testing::PumpUntil([&] { return dialog.stage() == UpdateDialog::Stage::Done; }))
        << static_cast<int>(dialog.stage());
    EXPECT_TRUE(fs::exists(folder_ + "Velmora-1.2.0.tar.gz"));
    // The 200000 bytes served must all be there, under the final name rather than the ".part" one.
    EXPECT_EQ(fs::file_size(folder_ + "Velmora-1.2.0.tar.gz"), package_.size());
    Snapshot(dialog, 100, "done");
}

// No manifest puts the dialog straight into Unavailable. That stage gives the second button an
// empty caption, which is what hides it, and leaves one button to close the window.
TEST_F(UpdaterOnScreen, SaysWhenTheUpdateInformationCannotBeHad) {
    UpdateDialog dialog(options_, std::nullopt, "the update information cannot be had: Couldn't connect to server",
                        folder_);
    ASSERT_TRUE(dialog.Show());
    EXPECT_EQ(dialog.stage(), UpdateDialog::Stage::Unavailable);
    EXPECT_FALSE(dialog.FindChildByName(L"btn_secondary")->IsVisible());
    Snapshot(dialog, 100, "unavailable");
}

}  // namespace
}  // namespace velmora::programs
