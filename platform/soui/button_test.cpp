/*
 * Drives a push button and an image button with simulated mouse and keyboard input and checks the
 * commands they raise and the pixels they paint. The fixture logs the name of whichever button
 * sends EVT_CMD, and the tests compare the whole log, so a command that should not have come fails
 * them too. Pixels are read from a fresh off-screen render after a change of state.
 */
#include "platform/soui/button.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/soui/image_button.h"
#include "platform/soui/testing/control_host.h"

namespace SOUI {
namespace {

using testing::ControlHost;
using testing::ResourceFiles;

// Four 10×8 state pictures side by side: red, green, blue, grey.
ResourceFiles StatePictures() {
    ResourceFiles files;
    files.Add("PNG", "states", testing::MakePng(40, 8, [](cairo_t* cr) {
                  const double colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 0.5}};
                  for (int i = 0; i < 4; ++i) {
                      cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
                      cairo_rectangle(cr, i * 10, 0, 10, 8);
                      cairo_fill(cr);
                  }
              }));
    // Splits the 40-pixel picture into 4 states of 10 pixels, in the order the image button test
    // walks through: normal, hover, pressed, disabled.
    files.Add("UIDEF", "init", R"(<uidef><skin><imglst name="states" src="states" states="4"/></skin></uidef>)");
    return files;
}

constexpr char kButtons[] = R"(<SOUI size="300,100"><root>
    <button name="ok" id="1" pos="0,0,100,30" text="确定"/>
    <button name="off" pos="100,0,200,30" text="Off" enable="0"/>
    <imgbtn name="pic" pos="0,40" skin="states"/>
  </root></SOUI>)";

class Buttons : public ::testing::Test {
protected:
    Buttons() : ui(kButtons, StatePictures()) {
        for (const wchar_t* name : {L"ok", L"off", L"pic"}) {
            // The disabled button is subscribed too, so that a command from it would show up in
            // the log.
            ui.Get(name).GetEventSet().Subscribe(EVT_CMD, [this, name](EventArgs&) {
                commands.push_back(name);
                return true;
            });
        }
    }
    ControlHost ui;
    std::vector<std::wstring> commands;
};

TEST_F(Buttons, AClickOrTheSpaceBarOnTheFocusedButtonRaisesTheCommand) {
    ui.Click(50, 15);
    EXPECT_TRUE(ui.Get(L"ok").IsFocused());
    ui.Press(VK_SPACE);
    ui.Press(VK_RETURN);  // Enter belongs to the dialog, not to the focused button
    ui.Click(150, 15);    // disabled
    EXPECT_EQ(commands, (std::vector<std::wstring>{L"ok", L"ok"}));
}

TEST_F(Buttons, AnImageButtonTakesItsPictureSizeAndShowsThePictureOfItsState) {
    SImageButton& pic = ui.Get<SImageButton>(L"pic");
    // The layout gives just the corner 0,40; the size 10 by 8 comes from one state picture, not
    // from the whole strip.
    EXPECT_EQ(pic.GetWindowRect(), CRect(0, 40, 10, 48));
    auto colour_at = [&](int x, int y) {
        SOffscreen shot(300, 100);
        ui.host.RenderTo(shot.target(), CRect(0, 0, 300, 100));
        return shot.Pixel(x, y);
    };
    EXPECT_EQ(colour_at(5, 44), 0xFFFF0000u);
    ui.Mouse(WM_MOUSEMOVE, 5, 44);
    EXPECT_EQ(colour_at(5, 44), 0xFF00FF00u);
    ui.Mouse(WM_LBUTTONDOWN, 5, 44, MK_LBUTTON);
    EXPECT_EQ(colour_at(5, 44), 0xFF0000FFu);
    ui.Mouse(WM_LBUTTONUP, 5, 44);
    EXPECT_EQ(commands, std::vector<std::wstring>{L"pic"});
    pic.EnableWindow(false);
    // Half intensity, 0.5 of 255, rounds to 0x80 in the three colour channels.
    EXPECT_EQ(colour_at(5, 44), 0xFF808080u);
}

}  // namespace
}  // namespace SOUI
