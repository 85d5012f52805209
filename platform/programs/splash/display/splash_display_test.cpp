// The splash as the user sees it at 30 %, at 100 % and 200 % scale. With VELMORA_SCREENSHOT_DIR
// set, the pictures are saved there as splash-30-<scale>.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/programs/splash/splash_window.h"
#include "platform/soui/application.h"
#include "platform/soui/render_target.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/display.h"
#include "testing/temp_environment.h"

namespace velmora::programs {
namespace {

constexpr int kWidth = 468;
constexpr int kHeight = 232;

class SplashOnScreen : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!win32::HasDisplay()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        auto files = std::make_unique<SOUI::SResProviderFiles>();
        std::wstring error;
        ASSERT_TRUE(files->Init(VELMORA_SPLASH_RESOURCES, error));
        app_.AddResProvider(std::move(files));
        ASSERT_TRUE(app_.InitUiDef(L"uidef:xml_init"));
    }

    velmora::testing::TempEnvironment environment_;
    SOUI::SApplication app_{L"QmSetupLoading"};
};

int Alpha(std::uint32_t pixel) { return static_cast<int>(pixel >> 24); }
std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0xFFFFFFu; }

TEST_P(SplashOnScreen, ShowsTheProgressAndStateOnATranslucentCard) {
    const int scale = GetParam();
    SplashWindow splash;
    ASSERT_TRUE(splash.Show());
    EXPECT_TRUE(splash.IsTranslucent());
    splash.SetHostScale(scale);
    splash.SetProgress(30);
    splash.SetState(L"加载中...");
    EXPECT_EQ(splash.FindChildByName(L"txt_percent")->GetWindowText(), L"30%");

    const int width = kWidth * scale / 100, height = kHeight * scale / 100;
    splash.Move(SOUI::CRect(0, 0, width, height));
    SOUI::SOffscreen image(width, height);
    splash.RenderTo(image.target(), SOUI::CRect(0, 0, width, height));

    // Outside the card only the soft shadow: the desktop shows through the corner.
    EXPECT_EQ(Alpha(image.Pixel(0, 0)), 0);
    EXPECT_EQ(image.Pixel(width / 2, 20 * scale / 100), 0xFFFFFFFFu);  // the card
    // The bar: filled up to 30 % of its length, the track after it.
    const SOUI::CRect bar = splash.FindChildByName(L"prog_loading")->GetWindowRect();
    const int y = (bar.top + bar.bottom) / 2;
    EXPECT_EQ(Rgb(image.Pixel(bar.left + bar.Width() * 25 / 100, y)), 0x2F6FEDu);
    EXPECT_EQ(Rgb(image.Pixel(bar.left + bar.Width() * 35 / 100, y)), 0xE8EBF0u);
    // The state line has ink: the Chinese text was drawn.
    const SOUI::CRect state = splash.FindChildByName(L"txt_state")->GetWindowRect();
    int inked = 0;
    for (int x = state.left; x < state.left + 80 * scale / 100; ++x) {
        for (int row = state.top; row < state.bottom; ++row) inked += Rgb(image.Pixel(x, row)) != 0xFFFFFFu;
    }
    EXPECT_GT(inked, 40);

    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.SavePng(std::string(folder) + "/splash-30-" + std::to_string(scale) + ".png"));
    }
    splash.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Scales, SplashOnScreen, ::testing::Values(100, 200),
                         [](const auto& info) { return "at" + std::to_string(info.param); });

}  // namespace
}  // namespace velmora::programs
