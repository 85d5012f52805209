/*
 * Renders a small layout of image and icon elements offscreen and checks single pixels on both
 * sides of the expected edges. The pictures are drawn in memory and served as resources, so the
 * tests know the colour of every source pixel. The fixture paints once; a test that changes an
 * element has to render again before it reads pixels.
 */
#include "platform/soui/image_wnd.h"

#include <gtest/gtest.h>

#include "platform/soui/icon_wnd.h"
#include "platform/soui/testing/control_host.h"

namespace SOUI {
namespace {

using testing::ControlHost;
using testing::ResourceFiles;

// Pixels are 0xAARRGGBB. The last value stands for places where nothing was drawn.
constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kNone = 0;

// Two 4×2 images side by side: red, then blue with a red left column.
ResourceFiles Pictures() {
    ResourceFiles files;
    files.Add("PNG", "pair", testing::MakePng(8, 2, [](cairo_t* cr) {
                  cairo_set_source_rgb(cr, 1, 0, 0);
                  cairo_paint(cr);
                  cairo_set_source_rgb(cr, 0, 0, 1);
                  // The second image covers columns 4 to 7; starting the blue at 5 leaves its
                  // first column red, which shows where each copy begins.
                  cairo_rectangle(cr, 5, 0, 3, 2);
                  cairo_fill(cr);
              }));
    files.Add("ICON", "logo", testing::MakePng(16, 16, [](cairo_t* cr) {
                  cairo_set_source_rgb(cr, 0, 0, 1);
                  cairo_paint(cr);
              }));
    files.Add("UIDEF", "init", R"(<uidef><skin><imglst name="pair" src="pair" states="2"/></skin></uidef>)");
    return files;
}

// "natural" gives only a corner and so takes the image's own size, while the others force a box.
constexpr char kImages[] = R"(<SOUI size="200,100"><root>
    <img name="natural" pos="0,0" skin="pair" iconIndex="1"/>
    <img name="stretched" pos="10,0,50,40" skin="pair" iconIndex="1"/>
    <img name="fitted" pos="60,0,100,40" skin="pair" iconIndex="1" keepAspect="1"/>
    <img name="tiled" pos="110,0,126,4" skin="pair" iconIndex="1" tile="1"/>
    <icon name="logo" pos="0,50,40,70" src="logo"/>
  </root></SOUI>)";

class Images : public ::testing::Test {
protected:
    Images() : ui(kImages, Pictures()) { ui.host.RenderTo(shot.target(), CRect(0, 0, 200, 100)); }
    // Bare places come out white, which is mapped to the one value for nothing drawn.
    std::uint32_t At(int x, int y) const { return shot.Pixel(x, y) == 0xFFFFFFFFu ? kNone : shot.Pixel(x, y); }
    ControlHost ui;
    SOffscreen shot{200, 100};
};

TEST_F(Images, TheChosenImageIsStretchedFittedOrTiled) {
    EXPECT_EQ(ui.Get(L"natural").GetWindowRect(), CRect(0, 0, 4, 2));
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(3, 1), kBlue);
    // Stretched over 40×40: a red left quarter.
    EXPECT_EQ(At(12, 20), kRed);
    // One source column of four becomes 10 pixels wide, so red ends at x 20.
    EXPECT_EQ(At(40, 39), kBlue);
    // Fitted: 40×20, centred from y 10 to 30.
    EXPECT_EQ(At(80, 5), kNone);
    EXPECT_EQ(At(90, 20), kBlue);
    EXPECT_EQ(At(80, 35), kNone);
    // Tiled: the 4-pixel image four times.
    for (int x : {110, 114, 118, 122}) EXPECT_EQ(At(x, 2), kRed) << x;
    // The fourth copy starts at 122, so 125 is its last column.
    EXPECT_EQ(At(125, 2), kBlue);

    ui.Get<SImageWnd>(L"natural").SetIcon(0);
    ui.host.RenderTo(shot.target(), CRect(0, 0, 200, 100));
    EXPECT_EQ(At(3, 1), kRed);
}

TEST_F(Images, AnIconIsCentredAtItsSizeAndShrunkToFit) {
    // The 16×16 icon in a 40×20 box has 12 pixels free at each side and 2 above and below, so it
    // covers x 12 to 28 and y 52 to 68.
    EXPECT_EQ(At(11, 59), kNone);
    EXPECT_EQ(At(12, 52), kBlue);
    EXPECT_EQ(At(27, 67), kBlue);
    EXPECT_EQ(At(28, 60), kNone);
    SIconWnd& logo = ui.Get<SIconWnd>(L"logo");
    // The failed load must leave the old icon in place; the checks below still find it.
    EXPECT_EQ(logo.SetAttribute(L"src", L"ICON:missing"), E_INVALIDARG);
    // Only 8 pixels high now, so the icon shrinks to 8×8 and covers x 16 to 24. The pixels at 15
    // and 24 were blue before, so the new rendering must also clear the old icon.
    logo.Move(CRect(0, 50, 40, 58));
    ui.host.RenderTo(shot.target(), CRect(0, 0, 200, 100));
    EXPECT_EQ(At(15, 54), kNone);
    EXPECT_EQ(At(16, 50), kBlue);
    EXPECT_EQ(At(23, 57), kBlue);
    EXPECT_EQ(At(24, 54), kNone);
}

}  // namespace
}  // namespace SOUI
