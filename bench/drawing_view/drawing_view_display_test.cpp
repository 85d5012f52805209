// drawing-view as a user runs it: a drawing shown in the kit window that hosts the view, and a
// command waiting for a point with its rubber band and snap mark.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/window_pixels.h"

namespace {

using velmora::testing::Pixels;

TEST(DrawingViewProgram, ShowsTheDrawingWithACommandsRubberBandAndSnapMark) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    const std::string picture = ::testing::TempDir() + "drawing-view-band.png";
    std::filesystem::remove(picture);
    // The band runs from (250,450) to the cursor at (420,345), next to the corner of the square
    // whose top left is at about (418,343) at this size.
    const auto run = velmora::testing::RunCommand(
        {DRAWING_VIEW, (velmora::testing::SamplesDir() / "corpus/example_2000.dwg").string(), "--size", "900x600",
         "--rubber-band", "250,450", "--snap", "420,345", "--screenshot", picture},
        {.timeout = std::chrono::minutes(2), .captureErrors = true});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Pixels shot = Pixels::LoadPng(picture);
    ASSERT_EQ(shot.width, 900);
    ASSERT_EQ(shot.height, 600);
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"))
        shot.SavePng(std::string(folder) + "/drawing-view-band.png");

    const auto background = shot.At(shot.width - 1, shot.height - 1);
    int drawn = 0, orange = 0, orangeOffBand = 0, greenAtSnap = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const auto p = shot.At(x, y);
            const int r = Pixels::Red(p), g = Pixels::Green(p), b = Pixels::Blue(p);
            drawn += p != background;
            if (r > 120 && g > 40 && g < r - 40 && b < 60) {
                ++orange;
                orangeOffBand += x < 245 || x > 425 || y < 335 || y > 455;
            }
            greenAtSnap += g > 120 && r < 60 && b < 60 && std::abs(x - 418) <= 10 && std::abs(y - 342) <= 10;
        }
    EXPECT_GT(drawn, shot.width * shot.height / 200) << "the drawing shows";
    EXPECT_GT(orange, 40) << "the rubber band shows";
    EXPECT_EQ(orangeOffBand, 0) << "the rubber band runs from the last point to the cursor";
    EXPECT_GT(greenAtSnap, 30) << "the snap mark shows at the square's corner";
}

}  // namespace
