// The radio box drawn as a button, the star rating and the loading text.
#include <gtest/gtest.h>

#include "ui/controls/radio_box2.h"
#include "ui/controls/stars_rating.h"
#include "ui/controls/testing/controls_host.h"
#include "ui/controls/text_load_animate.h"

namespace SOUI {
namespace {

testing::ResourceFiles Stars() {
    testing::ResourceFiles files;
    // The 20 by 20 size matters: the row width and the mouse positions in the star test are worked
    // out from it.
    files.Add("PNG", "star", testing::MakePng(20, 20, [](cairo_t* cr) {
                  cairo_set_source_rgb(cr, 1, 0.8, 0);
                  cairo_paint(cr);
              }));
    // Gives the picture the skin name that starfore and starchoose refer to in kLayout.
    files.Add("UIDEF", "init", R"(<uidef><skin><imglst name="star" src="star"/></skin></uidef>)");
    return files;
}

// The stars have a position but no size, so they must measure themselves. The two loading texts
// differ in glyph style and in whether they start at once.
constexpr char kLayout[] = R"(<SOUI size="300,200"><root>
    <starsrating name="stars" pos="0,0" starfore="star" starchoose="star" stargap="4" starnums="5"/>
    <textloadanimate name="spin" pos="0,50,30,80" start="1" changeTime="0"/>
    <textloadanimate name="idle" pos="40,50,70,80" styleType="1" start="false"/>
  </root></SOUI>)";

class SmallControls : public ::testing::Test {
protected:
    testing::ControlsHost ui{kLayout, Stars()};
};

TEST(RadioBox2, ChecksAndPressesDrawThePushedPictureAndHoverTheHotOne) {
    const struct {
        DWORD state;
        DWORD drawn;
    } cases[] = {
        {WndState_Check | WndState_Hover, WndState_PushDown},
        {WndState_PushDown, WndState_PushDown},
        {WndState_Hover, WndState_Hover},
        {WndState_Normal, WndState_Normal},
    };
    for (const auto& c : cases) EXPECT_EQ(SRadioBox2::SkinState(c.state), c.drawn) << c.state;
}

TEST_F(SmallControls, StarsAskForTheirRowAndTheMouseChoosesHowMany) {
    auto& stars = ui.Get<SStarsRating>(L"stars");
    // Five stars of 20 and four gaps of 4 make 5 * 20 + 4 * 4 = 116.
    EXPECT_EQ(stars.GetWindowRect().Size(), CSize(116, 20));
    // Stars begin every 24 pixels, so the second covers 24 to 44 and x = 30 falls on it.
    ui.Mouse(WM_MOUSEMOVE, 30, 10);
    EXPECT_EQ(stars.GetChosenCount(), 2);
    // The fifth star covers 96 to 116, so 115 is its last pixel.
    ui.Mouse(WM_MOUSEMOVE, 115, 10);
    EXPECT_EQ(stars.GetChosenCount(), 5);
    ui.Mouse(WM_MOUSEMOVE, 200, 10);  // off the stars: the choice stays
    EXPECT_EQ(stars.GetChosenCount(), 5);
}

TEST_F(SmallControls, TheLoadingTextStepsThroughItsGlyphsAndWrapsAround) {
    auto& spin = ui.Get<STextLoadAnimateControl>(L"spin");
    // A period of 0 would never rest: it takes the default.
    EXPECT_EQ(spin.GetChangeTime(), STextLoadAnimateControl::kDefaultChangeTime);
    EXPECT_EQ(spin.GetWindowText(), L"\xE100");
    ui.Advance(20);
    EXPECT_EQ(spin.GetWindowText(), L"\xE101");
    // One step is already done, so 0x75 more lead from E101 to E176, the last glyph; the step
    // after that wraps to E100.
    for (int step = 0; step < 0x76 - 1; ++step) ui.Advance(20);
    EXPECT_EQ(spin.GetWindowText(), L"\xE176");
    ui.Advance(20);
    EXPECT_EQ(spin.GetWindowText(), L"\xE100");

    // Hidden, it keeps its timer but does not step.
    spin.SetVisible(false);
    ui.Advance(100);
    EXPECT_EQ(spin.GetWindowText(), L"\xE100");
    spin.SetVisible(true);
    // A style of 7 leaves the first glyph at E100, as FirstGlyph shows below.
    spin.SetStyleType(7);
    spin.SetChangeTime(-5);
    EXPECT_EQ(spin.GetChangeTime(), STextLoadAnimateControl::kDefaultChangeTime);
    EXPECT_EQ(spin.FirstGlyph(), L'\xE100');
    spin.Stop();
    // Visible again, the text would step here if Stop had not ended the animation.
    ui.Advance(100);
    EXPECT_EQ(spin.GetWindowText(), L"\xE100");
}

TEST_F(SmallControls, AStoppedLoadingTextWaitsForStart) {
    auto& idle = ui.Get<STextLoadAnimateControl>(L"idle");
    // The first glyph of style 1 is shown even though the animation has not started.
    EXPECT_EQ(idle.GetWindowText(), L"\xE052");
    ui.Advance(100);
    EXPECT_EQ(idle.GetWindowText(), L"\xE052");
    idle.Start();
    ui.Advance(20);
    ui.Advance(20);
    // Two steps from E052, counted from Start; the 100 advanced before it left no trace.
    EXPECT_EQ(idle.GetWindowText(), L"\xE054");
}

}  // namespace
}  // namespace SOUI
