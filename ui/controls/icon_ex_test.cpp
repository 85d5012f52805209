/*
 * Runs one 24 × 24 icon control in a test host and changes the host's scale under it. The first
 * test follows an icon named by the layout, the second an icon set from code, which must keep its
 * own pixel size and is then checked by single pixels of a rendering.
 */
#include "ui/controls/icon_ex.h"

#include <gtest/gtest.h>

#include "platform/soui/render_target.h"
#include "ui/controls/testing/controls_host.h"

namespace SOUI {
namespace {

// Both images are plain blue and wider than high, so a drawing that keeps the proportions leaves
// bare rows above and below.
testing::ResourceFiles Logo() {
    testing::ResourceFiles files;
    files.Add("ICON", "ICON_LOGO", testing::MakePng(48, 32, [](cairo_t* cr) {
                  cairo_set_source_rgb(cr, 0, 0, 1);
                  cairo_paint(cr);
              }));
    files.Add("ICON", "ICON_OTHER", testing::MakePng(48, 32, [](cairo_t* cr) {
                  cairo_set_source_rgb(cr, 0, 0, 1);
                  cairo_paint(cr);
              }));
    return files;
}

class IconEx : public ::testing::Test {
protected:
    testing::ControlsHost ui{R"(<SOUI size="200,100"><root>
        <iconex name="logo" pos="0,0,24,24" src2="ICON_LOGO:24"/>
      </root></SOUI>)",
                             Logo()};
    SCtrlIConEx& Icon() { return ui.Get<SCtrlIConEx>(L"logo"); }
};

TEST_F(IconEx, ASizedIconIsLoadedAgainAtEachScale) {
    EXPECT_EQ(Icon().GetIconPixelSize(), CSize(24, 24));
    // 24 layout units at 150 % are 24 * 150 / 100 = 36 pixels.
    ui.host.SetHostScale(150);
    EXPECT_EQ(Icon().GetIconPixelSize(), CSize(36, 36));
    ui.host.SetHostScale(100);
    EXPECT_EQ(Icon().GetIconPixelSize(), CSize(24, 24));
}

TEST_F(IconEx, AGivenIconIsKeptAsGivenAndDrawnCentredInProportion) {
    std::shared_ptr<SBitmap> given = SApplication::Get().LoadImage(L"ICON:ICON_OTHER");
    Icon().SetIcon(given);
    EXPECT_EQ(Icon().GetIcon(), given);
    EXPECT_TRUE(Icon().GetIconName().empty());
    ui.host.SetHostScale(150);  // not the control's own any more: kept as given
    EXPECT_EQ(Icon().GetIconPixelSize(), CSize(48, 32));
    // Back to 100 %, so that the control is 24 pixels wide again and the rows below hold.
    ui.host.SetHostScale(100);

    // 48 × 32 in 24 × 24: 24 × 16, 4 pixels from the top.
    SOffscreen shot(200, 100);
    ui.host.RenderTo(shot.target(), CRect(0, 0, 200, 100));
    // Rows 4 to 19 are the 16 rows of the picture; rows 3 and 20 are the first ones outside it.
    EXPECT_NE(shot.Pixel(12, 3), 0xFF0000FFu);
    EXPECT_EQ(shot.Pixel(12, 4), 0xFF0000FFu);
    EXPECT_EQ(shot.Pixel(12, 19), 0xFF0000FFu);
    EXPECT_NE(shot.Pixel(12, 20), 0xFF0000FFu);
}

}  // namespace
}  // namespace SOUI
