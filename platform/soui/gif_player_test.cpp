/*
 * Checks gif decoding first, then players on a test host whose clock moves by hand. Each animation
 * is the same three frames of 100, 200 and 300 ms, so the expected frame follows from the time
 * that has passed. Wait moves the clock and runs pending messages, and Paint forces a drawing,
 * which is what brings a paused player back to the timeline.
 */
#include "platform/soui/gif_player.h"

#include <gtest/gtest.h>

#include "platform/soui/testing/control_host.h"
#include "platform/soui/testing/gif_maker.h"

namespace SOUI {
namespace {

using testing::ControlHost;
using testing::GifFrame;
using testing::MakeGif;
using testing::ResourceFiles;

constexpr std::uint32_t kPalette[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Three 4×2 frames, each in one colour, shown 0.1, 0.2 and 0.3 s.
std::string Traffic(int loops) {
    std::vector<GifFrame> frames;
    for (std::uint8_t colour = 0; colour < 3; ++colour) {
        // Eight indexes fill the 4×2 picture with one palette entry. The delay is in hundredths of
        // a second, so 10, 20 and 30 decode to 100, 200 and 300 ms.
        frames.push_back({std::vector<std::uint8_t>(8, colour), 10 * (colour + 1)});
    }
    return MakeGif(4, 2, kPalette, frames, loops);
}

TEST(Animations, AGifDecodesIntoItsFramesDelaysAndLoops) {
    std::wstring error;
    const auto looping = SAnimation::Decode(Traffic(0), error);
    ASSERT_TRUE(looping) << ToUtf8(error);
    ASSERT_EQ(looping->Frames().size(), 3u);
    EXPECT_EQ(looping->Size(), CSize(4, 2));
    EXPECT_EQ(looping->Loops(), 0);
    const std::uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (std::size_t i = 0; i < 3; ++i) {
        const SAnimationFrame& frame = looping->Frames()[i];
        EXPECT_EQ(frame.delay_ms, 100 * static_cast<int>(i + 1));
        // Cairo wants a flush before a surface's memory is read directly.
        cairo_surface_flush(frame.image->surface());
        const auto* pixels =
            reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(frame.image->surface()));
        // Pixel 5 is the second one in the second row of a picture 4 wide, so more than the first
        // row is checked.
        EXPECT_EQ(pixels[5], colours[i]) << i;
    }
    // A gif made without a loop count (-1 here) plays once, while 0 is kept and means forever.
    EXPECT_EQ(SAnimation::Decode(Traffic(-1), error)->Loops(), 1);
    EXPECT_EQ(SAnimation::Decode(Traffic(3), error)->Loops(), 3);
    EXPECT_EQ(SAnimation::Decode(testing::MakePng(3, 3, [](cairo_t*) {}), error)->Frames().size(), 1u);
    EXPECT_FALSE(SAnimation::Decode("GIF89a but no more", error));
    EXPECT_FALSE(error.empty());
}

// The two gifs are named with and without the "GIF:" prefix. "still" is an image list, there to be
// refused as a player's skin.
ResourceFiles Gifs() {
    ResourceFiles files;
    files.Add("GIF", "forever", Traffic(0));
    files.Add("GIF", "once", Traffic(-1));
    files.Add("UIDEF", "init", R"(<uidef><skin>
        <gif name="forever" src="forever"/><gif name="once" src="GIF:once"/>
        <imglst name="still" src="still"/></skin></uidef>)");
    files.Add("PNG", "still", testing::MakePng(2, 2, [](cairo_t*) {}));
    return files;
}

// "once" sits inside a box so that it can be hidden through its parent, and "idle" shows that
// autoStart="0" leaves a player off the timeline.
constexpr char kPlayers[] = R"(<SOUI size="200,100"><root>
    <gifplayer name="forever" pos="0,0" skin="forever"/>
    <window name="box" pos="50,0,100,50"><gifplayer name="once" pos="0,0" skin="once"/></window>
    <gifplayer name="idle" pos="100,0" skin="forever" autoStart="0"/>
  </root></SOUI>)";

class Players : public ::testing::Test {
protected:
    Players() : ui(kPlayers, Gifs()) {}
    SGifPlayer& Player(const wchar_t* name) { return ui.Get<SGifPlayer>(name); }
    // Steps of 10 ms let the timeline run between them, and the delays are multiples of 10, so a
    // frame change falls on a step.
    void Wait(int ms) {
        for (int passed = 0; passed < ms; passed += 10) {
            ui.clock.Advance(10);
            velmora::win32::testing::PumpPending();
        }
    }
    void Paint() {
        SOffscreen shot(200, 100);
        ui.host.RenderTo(shot.target(), CRect(0, 0, 200, 100));
    }
    ControlHost ui;
};

// Frames change at 100, 300 and 600 ms, which the three waits add up to. At 600 "forever" wraps to
// frame 0, while "once" stops and stays on frame 2.
TEST_F(Players, FramesFollowTheClockAndAGifWithoutLoopsStopsAtItsEnd) {
    EXPECT_EQ(Player(L"forever").GetWindowRect(), CRect(0, 0, 4, 2));
    EXPECT_EQ(ui.Get(L"forever").SetAttribute(L"skin", L"still"), E_INVALIDARG);
    EXPECT_FALSE(Player(L"idle").IsTicking());
    Wait(100);
    EXPECT_EQ(Player(L"forever").GetFrame(), 1);
    Wait(200);
    EXPECT_EQ(Player(L"forever").GetFrame(), 2);
    Wait(300);
    EXPECT_EQ(Player(L"forever").GetFrame(), 0);
    EXPECT_TRUE(Player(L"forever").IsPlaying());
    EXPECT_EQ(Player(L"once").GetFrame(), 2);
    EXPECT_FALSE(Player(L"once").IsPlaying());
    EXPECT_FALSE(Player(L"once").IsTicking());
}

TEST_F(Players, StoppedHiddenOrRemovedPlayersTakeNoFrames) {
    SGifPlayer& forever = Player(L"forever");
    SGifPlayer& once = Player(L"once");
    forever.Stop();
    EXPECT_FALSE(forever.IsTicking());
    // Hidden with its parent: the next frame finds it unseen and lets the timeline go.
    ui.Get(L"box").SetVisible(false);
    // Longer than the first two delays together, so a player still running would have left frame
    // 0.
    Wait(500);
    EXPECT_EQ(forever.GetFrame(), 0);
    EXPECT_FALSE(once.IsTicking());
    EXPECT_EQ(once.GetFrame(), 0);

    ui.Get(L"box").SetVisible(true);
    Paint();  // shown again: it goes on from where it was
    EXPECT_TRUE(once.IsTicking());
    Wait(100);
    // Had the 500 hidden milliseconds counted, the player would already be at its last frame.
    EXPECT_EQ(once.GetFrame(), 1);

    // Taken out of the tree, it leaves the timeline.
    std::unique_ptr<SWindow> removed = ui.Get(L"box").RemoveChild(&once);
    // The cast is needed because only SGifPlayer, not SWindow, converts to the timeline's handler
    // type. The unique_ptr keeps the player alive, so its removal from the tree, not its
    // destructor, must have unregistered it.
    EXPECT_FALSE(ui.host.HasTimelineHandler(static_cast<SGifPlayer*>(removed.get())));
    Wait(50);
}

}  // namespace
}  // namespace SOUI
