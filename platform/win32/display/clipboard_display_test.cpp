#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "platform/win32/clipboard.h"
#include "platform/win32/desktop_clipboard.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace velmora::win32::testing {
namespace {

using velmora::testing::ChildProcess;
using velmora::testing::CommandResult;
using velmora::testing::RunCommand;

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;

// The other program is xclip, talking to the X server on its own.
class DesktopClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        if (RunCommand({"xclip", "-version"}, {.timeout = std::chrono::seconds(10), .captureErrors = true}).exitCode !=
            0)
            GTEST_SKIP() << "needs xclip";
        window = std::make_unique<DesktopWindow>(0, kPopup, RECT{20, 20, 120, 120}, 0xFFFFFFFF);
    }

    // What another program reads from the desktop's clipboard in the given target, while this
    // thread serves it.
    std::string ReadByOtherProgram(const std::string& target) {
        auto reader = std::async(std::launch::async, [target] {
            return RunCommand({"xclip", "-selection", "clipboard", "-o", "-t", target},
                              {.timeout = std::chrono::seconds(10)});
        });
        PumpUntil([&] { return reader.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        const CommandResult result = reader.get();
        EXPECT_EQ(result.exitCode, 0);
        return result.output;
    }

    // Another program takes the clipboard with this content and holds it until it is ended.
    std::unique_ptr<ChildProcess> HeldByOtherProgram(const std::string& target, const std::string& content) {
        const auto file = environment.tempDir() / "clip";
        std::ofstream(file, std::ios::binary) << content;
        return std::make_unique<ChildProcess>(
            "xclip", std::vector<std::string>{"-selection", "clipboard", "-quiet", "-t", target, "-i", file.string()});
    }

    void Put(UINT format, HGLOBAL block) {
        ASSERT_TRUE(OpenClipboard(window->hwnd));
        EmptyClipboard();
        SetClipboardData(format, block);
        CloseClipboard();
    }

    velmora::testing::TempEnvironment environment;
    std::unique_ptr<DesktopWindow> window;
};

HGLOBAL WideText(const std::wstring& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::wmemcpy(static_cast<wchar_t*>(block), text.c_str(), text.size() + 1);
    return block;
}

std::wstring TextOnClipboard() {
    if (!OpenClipboard(nullptr)) return L"(not opened)";
    std::wstring text;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) text = static_cast<const wchar_t*>(block);
    CloseClipboard();
    return text;
}

std::vector<std::wstring> FilesOnClipboard() {
    std::vector<std::wstring> files;
    if (!OpenClipboard(nullptr)) return files;
    if (auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP))) {
        for (UINT i = 0; i < DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
            wchar_t path[260];
            DragQueryFileW(drop, i, path, 260);
            files.emplace_back(path);
        }
    }
    CloseClipboard();
    return files;
}

TEST_F(DesktopClipboard, TextGoesBothWaysBetweenThisProgramAndAnother) {
    Put(CF_UNICODETEXT, WideText(L"图纸 plan-01.dwg"));
    EXPECT_EQ(ReadByOtherProgram("UTF8_STRING"), "图纸 plan-01.dwg");
    EXPECT_EQ(TextOnClipboard(), L"图纸 plan-01.dwg");  // still ours, read from the store

    auto other = HeldByOtherProgram("UTF8_STRING", "来自另一个程序");
    EXPECT_TRUE(PumpUntil([] { return TextOnClipboard() == L"来自另一个程序"; }));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));

    // Taking it back ends the other program's hold, as losing the selection does.
    Put(CF_UNICODETEXT, WideText(L"back again"));
    EXPECT_TRUE(PumpUntil([&] { return !velmora::testing::ProcessAlive(other->pid()); }));
    EXPECT_EQ(ReadByOtherProgram("UTF8_STRING"), "back again");
}

TEST_F(DesktopClipboard, FileListsTravelAsUriLists) {
    Put(CF_HDROP, detail::MakeFileDrop({L"/tmp/图纸 一.dwg", L"/tmp/b.dxf"}, POINT{}, false));
    EXPECT_EQ(ReadByOtherProgram("text/uri-list"),
              "file:///tmp/%E5%9B%BE%E7%BA%B8%20%E4%B8%80.dwg\r\nfile:///tmp/b.dxf\r\n");

    auto other = HeldByOtherProgram("text/uri-list", "file:///home/user/a%20b.dwg\r\nfile:///srv/%E5%9B%BE.dxf\r\n");
    const std::vector<std::wstring> theirs{L"/home/user/a b.dwg", L"/srv/图.dxf"};
    EXPECT_TRUE(PumpUntil([&] { return FilesOnClipboard() == theirs; }));
}

}  // namespace
}  // namespace velmora::win32::testing
