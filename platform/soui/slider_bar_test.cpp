#include "platform/soui/slider_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/soui/testing/control_host.h"

namespace SOUI {
namespace {

using testing::ControlHost;

// The slider's thumb is 14 px wide, so its centre travels from x 7 to x 207 over 0..200.
constexpr char kSliders[] = R"(<SOUI size="300,100"><root>
    <sliderbar name="zoom" pos="0,0,214,20" value="150" max="200"/>
    <progress name="load" pos="0,40,100,50" min="10" max="20" value="15"/>
  </root></SOUI>)";

class Sliders : public ::testing::Test {
protected:
    Sliders() : ui(kSliders) {
        ui.Get(L"zoom").GetEventSet().Subscribe(EVT_SLIDER_POS, [this](EventArgs& args) {
            moves.push_back(static_cast<EventSliderPos&>(args).position);
            return true;
        });
    }
    SSliderBar& Zoom() { return ui.Get<SSliderBar>(L"zoom"); }
    ControlHost ui;
    std::vector<int> moves;
};

TEST_F(Sliders, TheLayoutsRangeHoldsWhateverTheOrderOfItsAttributes) {
    EXPECT_EQ(Zoom().GetValue(), 150);
    EXPECT_EQ(Zoom().GetThumbRect(), CRect(150, 3, 164, 17));
    SProgress& load = ui.Get<SProgress>(L"load");
    EXPECT_EQ(load.GetValue(), 15);
    EXPECT_TRUE(load.SetValue(99));
    EXPECT_EQ(load.GetValue(), 20);
    load.SetRange(0, 5);
    EXPECT_EQ(load.GetValue(), 5);

    // The filled part of the bar follows the value.
    load.SetValue(2);
    SOffscreen shot(300, 100);
    ui.host.RenderTo(shot.target(), CRect(0, 0, 300, 100));
    EXPECT_NE(shot.Pixel(30, 45), shot.Pixel(50, 45));
    EXPECT_EQ(shot.Pixel(50, 45), shot.Pixel(90, 45));
}

TEST_F(Sliders, PressingTheRailJumpsAndDraggingTheThumbFollowsTheMouse) {
    ui.Mouse(WM_LBUTTONDOWN, 57, 10, MK_LBUTTON);  // on the rail: the thumb jumps there
    EXPECT_EQ(Zoom().GetValue(), 50);
    ui.Mouse(WM_MOUSEMOVE, 107, 10, MK_LBUTTON);
    ui.Mouse(WM_MOUSEMOVE, 400, 10, MK_LBUTTON);  // past the end, still captured
    ui.Mouse(WM_LBUTTONUP, 400, 10);
    ui.Mouse(WM_MOUSEMOVE, 30, 10);  // released: no more moves
    EXPECT_EQ(moves, (std::vector<int>{50, 100, 200}));

    // Grabbed off its centre, the thumb keeps the grab point under the mouse.
    ui.Mouse(WM_LBUTTONDOWN, 210, 10, MK_LBUTTON);
    ui.Mouse(WM_MOUSEMOVE, 113, 10, MK_LBUTTON);
    ui.Mouse(WM_LBUTTONUP, 113, 10);
    EXPECT_EQ(Zoom().GetValue(), 103);
}

TEST_F(Sliders, KeysStepThePagesAndEndsOfTheRange) {
    Zoom().SetFocus();
    ui.Press(VK_RIGHT);
    ui.Press(VK_PRIOR);
    ui.Press(VK_END);
    ui.Press(VK_END);  // no change, no event
    ui.Press(VK_HOME);
    ui.Press(VK_LEFT);
    EXPECT_EQ(moves, (std::vector<int>{151, 131, 200, 0}));
}

}  // namespace
}  // namespace SOUI
