#include "platform/win32/monitor.h"

#include <gtest/gtest.h>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace velmora::win32 {
namespace {

class Monitors : public ::testing::Test {
protected:
    // A 1920x1080 primary monitor with a panel at the bottom, and a 1280x1024 one at 200% to its right.
    void SetUp() override {
        SetMonitors({MonitorLayout{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96, true},
                     MonitorLayout{RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}, 192, false}});
    }
    void TearDown() override { SetMonitors({}); }

    static RECT WorkArea(HMONITOR monitor) {
        MONITORINFO info;
        EXPECT_TRUE(GetMonitorInfoW(monitor, &info));
        return info.rcWork;
    }
};

TEST_F(Monitors, RectanglesGoToTheMonitorTheyMostlyCoverOrTheDefaultAskedFor) {
    const HMONITOR primary = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
    const HMONITOR second = MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(primary, second);

    const struct {
        RECT rect;
        DWORD flags;
        HMONITOR expected;
    } cases[] = {
        {RECT{1800, 100, 2100, 200}, MONITOR_DEFAULTTONULL, second},
        {RECT{1700, 100, 1950, 200}, MONITOR_DEFAULTTONULL, primary},
        {RECT{5000, 5000, 5100, 5100}, MONITOR_DEFAULTTONULL, nullptr},
        {RECT{5000, 10, 5100, 50}, MONITOR_DEFAULTTONEAREST, second},
        {RECT{-500, 10, -400, 50}, MONITOR_DEFAULTTONEAREST, primary},
        {RECT{5000, 10, 5100, 50}, MONITOR_DEFAULTTOPRIMARY, primary},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(MonitorFromRect(&cases[i].rect, cases[i].flags), cases[i].expected) << "case " << i;
    }
}

TEST_F(Monitors, InfoGivesBoundsWorkAreaPrimaryFlagAndWindowsGetTheirMonitorsDpi) {
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(info.rcMonitor.right, 1920);
    EXPECT_EQ(info.rcWork.bottom, 1040);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(WorkArea(MonitorFromPoint(POINT{2000, 0}, MONITOR_DEFAULTTONULL)).left, 1920);

    testing::Procedure procedure;
    HWND hwnd = testing::CreateTestWindow(&procedure, WS_POPUP, nullptr, RECT{2000, 100, 2400, 400});
    EXPECT_EQ(GetDpiForWindow(hwnd), 192u);
    MoveWindow(hwnd, 100, 100, 400, 300, FALSE);
    EXPECT_EQ(GetDpiForWindow(hwnd), 96u);
    DestroyWindow(hwnd);

    // A handle of an older layout names nothing once the monitors changed.
    const HMONITOR old = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
    SetMonitors({});
    EXPECT_FALSE(GetMonitorInfoW(old, &info));
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
    EXPECT_EQ(info.rcMonitor.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(Monitors, TheSystemDpiIsThePrimaryMonitorsWhereverItIsListed) {
    EXPECT_EQ(GetDpiForSystem(), 96u);
    SetMonitors({MonitorLayout{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 1024}, 96, false},
                 MonitorLayout{RECT{1280, 0, 3200, 1080}, RECT{1280, 0, 3200, 1080}, 144, true}});
    EXPECT_EQ(GetDpiForSystem(), 144u);
}

}  // namespace
}  // namespace velmora::win32
