/*
 * Checks message forwarding and the tooltip's lifetime on a real host window. Recording listeners
 * write each message they get to a shared log, whose order shows who was asked and where
 * forwarding stopped. A counting factory shows how many kit tooltips were made and destroyed.
 */
#include "ui/framework/dlg_base_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soui/application.h"
#include "platform/soui/testing/counting_tooltips.h"
#include "platform/win32/test_window.h"
#include "platform/win32/timer.h"
#include "platform/win32/win32.h"
#include "ui/framework/testing/framework_app.h"
#include "ui/framework/tooltip_manager.h"
#include "ui/framework/tooltip_popup.h"

namespace SOUI {
namespace {

using testing::FrameworkApp;
using testing::ResourceFiles;
using velmora::win32::testing::PumpPending;

constexpr char kWindow[] = R"(<SOUI size="300,200"><root>
    <window name="first" pos="0,0,10,10"/>
    <window name="second" pos="10,0,20,10"/>
  </root></SOUI>)";

constexpr UINT kPartMessage = WM_USER + 5;

// A part that records what reaches it and takes what it is told to.
class Listener : public SWindow {
public:
    Listener(std::string name, std::vector<std::string>& log, bool takes)
        : name_(std::move(name)), log_(log), takes_(takes) {}

protected:
    // Logs name, message number and wParam, then answers takes_, which decides whether the next
    // listener is asked. Other messages are neither logged nor taken.
    bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM, LRESULT&) override {
        if (message == kPartMessage || message == WM_COMMAND || message == WM_TIMER) {
            log_.push_back(name_ + ":" + std::to_string(message) + ":" + std::to_string(wparam));
            return takes_;
        }
        return false;
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool takes_;
};

class WindowBase : public ::testing::Test {
protected:
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "wnd", kWindow);
        return files;
    }
    void SetUp() override { ASSERT_TRUE(app.ok) << ToUtf8(app.kit.app.LastError()); }
    FrameworkApp app{Files()};
};

// The numbers in the log are 1029 for kPartMessage (1024 + 5), 273 for WM_COMMAND and 275 for
// WM_TIMER. Each appears twice if the first listener passes it on, once if it takes it.
TEST_F(WindowBase, ForwardedMessagesStopAtTheFirstListenerThatTakesThem) {
    const struct {
        bool first_takes;
        std::vector<std::string> expected;
    } cases[] = {
        {false, {"first:1029:7", "second:1029:7", "first:273:3", "second:273:3", "first:275:42", "second:275:42"}},
        {true, {"first:1029:7", "first:273:3", "first:275:42"}},
    };
    for (const auto& c : cases) {
        velmora::win32::ScopedVirtualClock clock;
        // Declared before the host, so it outlives the listeners that hold a reference to it.
        std::vector<std::string> log;
        SDlgBaseWnd host(L"LAYOUT:wnd");
        ASSERT_TRUE(host.Create(nullptr));
        auto* first = host.InsertChild(std::make_unique<Listener>("first", log, c.first_takes));
        auto* second = host.InsertChild(std::make_unique<Listener>("second", log, true));
        host.AddMsgListener(first);
        host.AddMsgListener(second);
        // Sent, so it is logged at once; the posted commands wait for the pump, which fixes the
        // order of the log.
        SendMessageW(host.GetHwnd(), kPartMessage, 7, 0);
        PostMessageW(host.GetHwnd(), WM_COMMAND, 3, 0);
        // A command from a native control is not the parts' business.
        PostMessageW(host.GetHwnd(), WM_COMMAND, 4, reinterpret_cast<LPARAM>(host.GetHwnd()));
        PumpPending();
        SetTimer(host.GetHwnd(), 42, 100, nullptr);
        clock.Advance(100);
        PumpPending();
        KillTimer(host.GetHwnd(), 42);
        EXPECT_EQ(log, c.expected) << c.first_takes;
    }
}

TEST_F(WindowBase, TheFrameworksTooltipTakesTheKitsPlaceForTheWindowsLife) {
    // Lives in the test's outer scope, so it outlasts the host, and is unset at the end before it
    // goes.
    testing::CountingTooltipFactory factory;
    app.kit.app.SetTooltipFactory(&factory);
    {
        SDlgBaseWnd host(L"LAYOUT:wnd");
        ASSERT_TRUE(host.Create(nullptr));
        auto* mine = dynamic_cast<SMgrTooltip*>(host.GetToolTip());
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(mine->DefaultPopup(), nullptr);
        // The popup itself keeps the kit's tooltip.
        EXPECT_FALSE(dynamic_cast<SMgrTooltip*>(mine->DefaultPopup()->GetToolTip()));
        // One kit tooltip was made for the host and one for the popup; the host's was destroyed
        // when the framework's replaced it.
        EXPECT_EQ(factory.made, 2);
        EXPECT_EQ(factory.destroyed, 1);
        host.DestroyWindow();
        EXPECT_EQ(host.GetToolTip(), nullptr);
    }
    // The popup's own kit tooltip goes with the host's tooltip, which makes the second.
    EXPECT_EQ(factory.destroyed, 2);
    app.kit.app.SetTooltipFactory(nullptr);
}

}  // namespace
}  // namespace SOUI
