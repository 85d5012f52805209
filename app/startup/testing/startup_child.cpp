// The start-up's side of cross-process tests: a viewer instance deciding its road, and a viewer
// holding its splash.

#include <string>
#include <vector>

#include "app/startup/instance_guard.h"
#include "app/startup/startup_pipe.h"
#include "foundation/copy_data.h"
#include "foundation/single_exe.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/process.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"
#include "testing/child_parts.h"

namespace {

using velmora::testing::Say;
using velmora::win32::Utf8ToWide;
using velmora::win32::WideToUtf8;
using Arguments = velmora::testing::ChildArguments;

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
        const auto arguments = ReceivedArgumentHandOver(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
        if (!arguments) return 0;
        std::string joined;
        for (const auto& argument : *arguments) joined += (joined.empty() ? "" : "|") + WideToUtf8(argument);
        Say("args " + joined);
        return 1;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

const char* RoadName(InstanceRoad road) {
    switch (road) {
        case InstanceRoad::kFirst: return "first";
        case InstanceRoad::kHandedOver: return "handed over";
        case InstanceRoad::kActivated: return "activated";
        case InstanceRoad::kRefused: return "refused";
        case InstanceRoad::kNoReceiver: return "no receiver";
    }
    return "?";
}

// instance [--late] [--running-elevated] [ARGUMENT...]: one start of the viewer. The first
// instance shows its main window (with --late only once the test closes its input, as a viewer
// that is still starting) and reports what it receives; a later one reports its road.
int RunInstance(const Arguments& args) {
    bool late = false;
    bool runningElevated = false;
    std::vector<std::wstring> arguments;
    for (const auto& argument : args) {
        if (argument == "--late") {
            late = true;
        } else if (argument == "--running-elevated") {
            runningElevated = true;
        } else {
            arguments.push_back(Utf8ToWide(argument));
        }
    }
    HandOverSeams seams{[runningElevated](HWND) { return runningElevated; }, [] { return false; },
                        [] { Say("tip"); }, [] { Say("no receiver tip"); }};
    CSingleExe guard;
    const InstanceRoad road = ClaimInstance(guard, arguments, seams);
    Say(RoadName(road));
    if (road != InstanceRoad::kFirst) return 0;
    if (late) velmora::testing::WaitForInputEnd();
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.lpszClassName = kMainWindowClass;
    RegisterClassExW(&windowClass);
    CreateWindowExW(0, kMainWindowClass, kProductName, WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                    nullptr);
    Say("window");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

// viewer-with-splash BEHAVIOUR: starts the test splash, reports its process id, and tells it to
// exit once the test closes the input.
int RunViewerWithSplash(const Arguments& args) {
    CStartupPipe pipe;
    pipe.SetProgram(Utf8ToWide(VELMORA_TEST_SPLASH));
    Say("started " + std::to_string(pipe.Start(Utf8ToWide(args.at(0)))));
    Say("splash " + std::to_string(GetProcessId(pipe.ProcessHandle())));
    velmora::testing::WaitForInputEnd();
    pipe.Exit();
    Say("exited");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto parts = velmora::testing::CommonChildParts();
    parts["instance"] = RunInstance;
    parts["viewer-with-splash"] = RunViewerWithSplash;
    return velmora::testing::RunChildPart(parts, argc, argv);
}
