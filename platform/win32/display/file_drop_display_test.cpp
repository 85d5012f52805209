#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "platform/win32/clipboard.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/ole_drop.h"
#include "platform/win32/testing/recording_drop_target.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"

namespace velmora::win32::testing {
namespace {

using velmora::testing::ChildProcess;
using velmora::testing::XDesktop;

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;

struct Drop {
    HWND target = nullptr;
    POINT point{};
    std::vector<std::wstring> files;
};

// A window whose right half is a child that accepts files; the left half belongs to the
// top-level window, which accepts none.
class DesktopFileDrops : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        window = std::make_unique<DesktopWindow>(0, kPopup, RECT{100, 100, 400, 300}, 0xFFEEEEEE);
        window->handler = [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_DROPFILES) Record(hwnd, reinterpret_cast<HDROP>(wparam));
            return std::nullopt;
        };
        child_procedure = [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
            if (message == WM_DROPFILES) {
                Record(hwnd, reinterpret_cast<HDROP>(wparam));
                return 0;
            }
            return DefWindowProcW(hwnd, message, wparam, lparam);
        };
        child = CreateTestWindow(&child_procedure, WS_CHILD | WS_VISIBLE, window->hwnd, RECT{150, 0, 300, 200});
        DragAcceptFiles(child, TRUE);
        ASSERT_TRUE(PumpUntil([&] { return desktop.Geometry(window->xid()).width == 300; }));
    }

    void Record(HWND hwnd, HDROP drop) {
        Drop received{hwnd, {}, {}};
        for (UINT i = 0; i < DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
            wchar_t path[260];
            DragQueryFileW(drop, i, path, 260);
            received.files.emplace_back(path);
        }
        received.point = static_cast<const DROPFILES*>(static_cast<void*>(drop))->pt;
        DragFinish(drop);
        drops.push_back(received);
    }

    // Another program drags the files to the screen point and drops them; what it reported.
    std::vector<std::string> DropFromOtherProgram(int x, int y, const std::vector<std::string>& files,
                                                  const char* part = "drop-files") {
        std::vector<std::string> arguments{part, std::to_string(window->xid()), std::to_string(x), std::to_string(y)};
        arguments.insert(arguments.end(), files.begin(), files.end());
        ChildProcess other(arguments);
        auto exited = std::async(std::launch::async, [&] { return other.Wait(std::chrono::seconds(15)); });
        PumpUntil([&] { return exited.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        exited.get();
        std::vector<std::string> said;
        while (auto line = other.ReadLine(std::chrono::milliseconds(100))) said.push_back(*line);
        return said;
    }

    XDesktop desktop;
    std::unique_ptr<DesktopWindow> window;
    Procedure child_procedure;
    HWND child = nullptr;
    std::vector<Drop> drops;
};

TEST_F(DesktopFileDrops, FilesDroppedOnAWindowThatAcceptsThemArriveInOrderWithTheDropPoint) {
    const auto said = DropFromOtherProgram(350, 160, {"/tmp/图纸 一.dwg", "/home/user/plans/b.dxf"});
    EXPECT_EQ(said, (std::vector<std::string>{"accepted", "finished"}));
    ASSERT_TRUE(PumpUntil([&] { return !drops.empty(); }));
    EXPECT_EQ(drops[0].target, child);
    EXPECT_EQ(drops[0].files, (std::vector<std::wstring>{L"/tmp/图纸 一.dwg", L"/home/user/plans/b.dxf"}));
    EXPECT_EQ(drops[0].point.x, 100);  // in the child's client coordinates
    EXPECT_EQ(drops[0].point.y, 60);
}

TEST_F(DesktopFileDrops, AWindowThatAcceptsNoFilesRefusesTheDrag) {
    EXPECT_EQ(DropFromOtherProgram(150, 160, {"/tmp/a.dwg"}), (std::vector<std::string>{"refused"}));

    DragAcceptFiles(window->hwnd, TRUE);
    EXPECT_EQ(DropFromOtherProgram(150, 160, {"/tmp/a.dwg"}), (std::vector<std::string>{"accepted", "finished"}));
    ASSERT_TRUE(PumpUntil([&] { return !drops.empty(); }));
    EXPECT_EQ(drops[0].target, window->hwnd);
}

TEST_F(DesktopFileDrops, ADropTargetFollowsTheDragAndTakesFilesButNotText) {
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    auto* target = new RecordingDropTarget;
    ASSERT_EQ(RegisterDragDrop(window->hwnd, target), S_OK);

    EXPECT_EQ(DropFromOtherProgram(150, 160, {"/tmp/图纸 一.dwg", "/tmp/b.dxf"}),
              (std::vector<std::string>{"accepted", "finished"}));
    EXPECT_EQ(target->calls, (std::vector<std::string>{"enter", "over", "drop"}));
    EXPECT_TRUE(target->last_keys & MK_LBUTTON);
    EXPECT_EQ(target->dropped, (std::vector<std::wstring>{L"/tmp/图纸 一.dwg", L"/tmp/b.dxf"}));
    EXPECT_EQ(target->last_point.x, 150);  // screen coordinates
    EXPECT_EQ(target->last_point.y, 160);
    EXPECT_TRUE(drops.empty());

    // Text is shown as welcome while it is dragged, but the drop takes nothing.
    target->calls.clear();
    EXPECT_EQ(DropFromOtherProgram(150, 160, {"平面图"}, "drop-text"),
              (std::vector<std::string>{"accepted", "not taken"}));
    EXPECT_EQ(target->calls, (std::vector<std::string>{"enter", "over", "drop"}));

    // The child that accepts files keeps its WM_DROPFILES.
    EXPECT_EQ(DropFromOtherProgram(350, 160, {"/tmp/a.dwg"}), (std::vector<std::string>{"accepted", "finished"}));
    ASSERT_TRUE(PumpUntil([&] { return !drops.empty(); }));
    EXPECT_EQ(drops[0].target, child);

    EXPECT_EQ(RevokeDragDrop(window->hwnd), S_OK);
    EXPECT_EQ(DropFromOtherProgram(150, 160, {"/tmp/a.dwg"}), (std::vector<std::string>{"refused"}));
    target->Release();
    OleUninitialize();
}

// A target that asks the user about what was dropped runs a message box inside its drop: the
// dragging program (a file manager) must not wait until the user closes it.
TEST_F(DesktopFileDrops, ADraggingProgramIsAnsweredBeforeTheTargetAsksTheUser) {
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    auto* target = new RecordingDropTarget;
    target->answer = DROPEFFECT_COPY;
    ASSERT_EQ(RegisterDragDrop(window->hwnd, target), S_OK);
    ChildProcess other({"drop-files", std::to_string(window->xid()), "150", "160", "/tmp/图纸.dwg"});
    auto exited = std::async(std::launch::async, [&] { return other.Wait(std::chrono::seconds(30)); });
    const auto ended = [&] { return exited.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    bool ended_while_asking = false;
    target->while_dropping = [&] { ended_while_asking = PumpUntil(ended); };  // the box's own loop

    PumpUntil(ended);
    EXPECT_EQ(exited.get(), 0);
    EXPECT_TRUE(ended_while_asking) << "the dragging program waited for the box";
    std::vector<std::string> said;
    while (auto line = other.ReadLine(std::chrono::milliseconds(100))) said.push_back(*line);
    EXPECT_EQ(said, (std::vector<std::string>{"accepted", "finished"}));
    EXPECT_EQ(target->dropped, (std::vector<std::wstring>{L"/tmp/图纸.dwg"}));
    EXPECT_EQ(RevokeDragDrop(window->hwnd), S_OK);
    target->Release();
    OleUninitialize();
}

}  // namespace
}  // namespace velmora::win32::testing
