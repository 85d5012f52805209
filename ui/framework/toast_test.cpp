/*
 * Checks the toast's timing against a virtual clock: each step advances the time by one tick,
 * pumps the pending messages so that the timer message is handled, and reads back the window's
 * alpha. The fixture creates the toast hidden; the tests then show it and count ticks until the
 * window is no longer visible. The text is read from the content box, whose child count also shows
 * that an earlier text is gone.
 */
#include "ui/framework/toast.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"
#include "ui/framework/testing/framework_app.h"

namespace {

using SOUI::testing::FrameworkApp;
using velmora::win32::testing::PumpPending;

class Toast : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.ok) << SOUI::ToUtf8(app.kit.app.LastError());
        ASSERT_TRUE(toast.CreateHidden()) << SOUI::ToUtf8(app.kit.app.LastError());
    }
    bool Shown() const { return IsWindowVisible(toast.GetHwnd()); }
    BYTE Alpha() const {
        BYTE alpha = 0;
        GetLayeredWindowAttributes(toast.GetHwnd(), nullptr, &alpha, nullptr);
        return alpha;
    }
    // Alpha after each tick until the toast hides.
    std::vector<int> RunOut() {
        std::vector<int> alphas;
        // The cap of 1000 ends the loop for a toast that does not hide, so the size check fails
        // instead of the test hanging.
        while (Shown() && alphas.size() < 1000) {
            clock.Advance(SDlgToastBase::kTickMs);
            PumpPending();
            alphas.push_back(Alpha());
        }
        return alphas;
    }
    std::wstring Text() const {
        const SOUI::SWindow* box = toast.FindChildByName(L"wnd_tip");
        return box->GetChildrenCount() ? box->GetChild(0)->GetWindowText() : L"";
    }

    // Declared before the toast, so the virtual time is in place before the toast's window exists
    // and outlasts it.
    velmora::win32::ScopedVirtualClock clock;
    FrameworkApp app{{}};
    SDlgToast toast;
};

TEST_F(Toast, AShowLastsAHundredTicksAndFadesOverTheLastTwenty) {
    EXPECT_FALSE(Shown());
    toast.Show(L"保存成功！", L"");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), L"保存成功！");
    EXPECT_EQ(GetFocus(), nullptr);
    const std::vector<int> alphas = RunOut();
    ASSERT_EQ(alphas.size(), 100u);
    EXPECT_EQ(alphas[79], 255);  // 200 ms left
    // 81 ticks have passed and 190 ms are left: 255 * 190 / 200 = 242.25, cut to 242.
    EXPECT_EQ(alphas[80], 242);
    EXPECT_EQ(alphas[98], 12);  // 10 ms left
    // Hidden, and opaque again for the next show.
    EXPECT_EQ(alphas[99], 255);
    toast.Show(L"打印成功！", L"");
    EXPECT_EQ(Alpha(), 255);
    EXPECT_EQ(RunOut().size(), 100u);
}

TEST_F(Toast, ASecondShowRestartsTheFullSecondWithItsText) {
    toast.Show(L"保存成功！", L"");
    // Half the time passes, so a show that did not restart it would end after 50 more ticks.
    for (int tick = 0; tick < 50; ++tick) {
        clock.Advance(SDlgToastBase::kTickMs);
        PumpPending();
    }
    toast.Show(L"配置已生效", L"");
    EXPECT_EQ(Text(), L"配置已生效");
    EXPECT_EQ(toast.FindChildByName(L"wnd_tip")->GetChildrenCount(), 1u);
    EXPECT_EQ(RunOut().size(), 100u);
    toast.Show(L"", L"");
    EXPECT_EQ(toast.FindChildByName(L"wnd_tip")->GetChildrenCount(), 0u);
}

}  // namespace
