// The save question on the desktop: what it shows, and that leaving it by Esc or by closing
// the window cancels (keeps the changes) instead of discarding them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/controller/prompts.h"
#include "app/startup/viewer_resources.h"
#include "foundation/text_conversion.h"
#include "platform/soui/application.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/message_box.h"
#include "platform/win32/monitor.h"
#include "platform/win32/timer.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/ui_registry.h"

namespace {

using velmora::testing::CaptureScreen;
using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::win32::NativeWindowId;

// One scripted visit to the question, shared between a test and the timer callback: the test fills
// in act, and Act fills in shot and done. The step lives on the test's stack, so g_step must be
// cleared before it goes out of scope.
struct Step {
    std::function<void(HWND)> act;
    Pixels shot;
    bool done = false;
};
// A timer procedure has no parameter for caller data, so the current step reaches Act through this
// pointer. Null means that no step is running, and a late tick then does nothing.
Step* g_step = nullptr;

// Once the question is up and painted: a photograph, then the step's action.
void Act(HWND, UINT, UINT_PTR, DWORD) {
    // The timer keeps ticking every 20 ms until the test kills it; done limits the action to one
    // tick.
    if (!g_step || g_step->done) return;
    HWND top = UiRegistry::Instance().GetTopWindow();
    if (!top || top == UiRegistry::Instance().GetMainWnd()) return;
    Pixels pixels = CaptureWindow(NativeWindowId(top));
    // An empty capture or a centre that is not yet opaque white means the question is not painted,
    // so a later tick tries again.
    if (pixels.empty() || pixels.At(pixels.width / 2, pixels.height / 2) != 0xFFFFFFFFu) return;
    g_step->shot = pixels;
    // Set before the action runs, so a tick that arrives during it cannot start the action a
    // second time.
    g_step->done = true;
    g_step->act(top);
}

// The viewer's kit application with its resources, on the test's desktop.
class SaveQuestionOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!velmora::win32::HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        ASSERT_TRUE(AddSystemResources(app, source)) << W2Utf8(app.LastError());
        ASSERT_TRUE(AddMainResources(app, source)) << W2Utf8(app.LastError());
        SOUI::RegisterViewerControls(app);
    }

    // Declared before the application, so the desktop connection is made first and outlives it.
    velmora::testing::XDesktop desktop;
    SOUI::SApplication app{L"VelmoraClass"};
    const ViewerResourceSource source;
};

TEST_F(SaveQuestionOnTheDesktop, EnterSavesWhileEscAndClosingTheWindowCancel) {
    std::unique_ptr<IControllerPrompts> prompts = MakeDialogPrompts();

    auto key = [](UINT vk) {
        // The key code is captured by value because the handler runs long after key() has
        // returned. The message is posted, not sent, so Act returns before the question's own loop
        // handles the key.
        return [vk](HWND top) {
            SetFocus(top);
            PostMessageW(top, WM_KEYDOWN, vk, 0);
        };
    };
    const struct {
        const char* how;
        std::function<void(HWND)> act;
        int answer;
    } cases[] = {
        {"Enter: 保存", key(VK_RETURN), kSaveAnswerSave},
        {"Esc", key(VK_ESCAPE), kSaveAnswerCancel},
        {"closing the window", [](HWND top) { PostMessageW(top, WM_CLOSE, 0, 0); }, kSaveAnswerCancel},
    };
    for (const auto& c : cases) {
        Step step;
        step.act = c.act;
        g_step = &step;
        // Started before AskSave, which holds this thread until the question is answered; the
        // ticks arrive through the message loop running meanwhile. With no window the system picks
        // the timer's id, so the returned value is the one to kill.
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, Act);
        EXPECT_EQ(prompts->AskSave({L"/home/user/图纸/示例2018.dwg"}), c.answer) << c.how;
        KillTimer(nullptr, timer);
        g_step = nullptr;
        // The right answer alone is not enough: a cancel returned without any question appearing
        // would match two of the cases.
        ASSERT_TRUE(step.done) << c.how;
        if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"); folder && c.answer == kSaveAnswerSave) {
            EXPECT_TRUE(step.shot.SavePng(std::string(folder) + "/controller-save-question.png"));
        }
    }
}

// Over a main window away from the screen's corner, the question opens centred on that window.
TEST_F(SaveQuestionOnTheDesktop, OpensCentredOverItsOwnerWindow) {

    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"SaveQuestionOwner";
    RegisterClassExW(&windowClass);
    // Asked for at 360,240 with size 800 by 560, its centre is near 760,520, so a question left in
    // the corner cannot pass for a centred one.
    const HWND owner = CreateWindowExW(0, L"SaveQuestionOwner", L"图纸", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 360, 240,
                                       800, 560, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    // Also tells Act to pass over this window while it is the top one, so the step waits for the
    // question itself.
    UiRegistry::Instance().SetMainWnd(owner);

    RECT question{};
    Pixels screen;
    Step step;
    // The rectangle and the picture are taken while the question is open, since its window is gone
    // once AskSave returns. The whole screen is captured so that the owner is in the picture too.
    step.act = [&question, &screen](HWND top) {
        ::GetWindowRect(top, &question);
        RECT all{};
        ::GetWindowRect(GetDesktopWindow(), &all);
        screen = CaptureScreen(0, 0, all.right, all.bottom);
        PostMessageW(top, WM_CLOSE, 0, 0);
    };
    g_step = &step;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, Act);
    EXPECT_EQ(MakeDialogPrompts()->AskSave({L"/home/user/示例2018.dwg"}), kSaveAnswerCancel);
    KillTimer(nullptr, timer);
    g_step = nullptr;
    // Cleared before the assertion below, which leaves the test on failure, so the registry does
    // not carry this window into the next test.
    UiRegistry::Instance().SetMainWnd(nullptr);
    ASSERT_TRUE(step.done);
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(screen.SavePng(std::string(folder) + "/controller-save-question-over-owner.png"));
    }

    // The owner is measured, not assumed to be where it was requested, since a window manager may
    // move it.
    RECT placed{};
    ::GetWindowRect(owner, &placed);
    DestroyWindow(owner);
    EXPECT_GT(question.right - question.left, 0);
    // Halving whole pixels can round each centre, hence the tolerance of two.
    EXPECT_NEAR((question.left + question.right) / 2, (placed.left + placed.right) / 2, 2);
    EXPECT_NEAR((question.top + question.bottom) / 2, (placed.top + placed.bottom) / 2, 2);
}

}  // namespace
