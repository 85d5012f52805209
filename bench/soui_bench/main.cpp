// soui-bench: what the DirectUI kit costs a frame and an idle window.
//   full redraw  a 1920×1080 host with 500 elements (text, rounded backgrounds, nine-grid
//                skins) painted whole, in milliseconds per frame
//   idle CPU     the process's CPU time while a shown host waits for input, over four seconds

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "platform/soui/host_wnd.h"
#include "platform/soui/message_loop.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/win32.h"

namespace {

using SOUI::testing::ResourceFiles;

constexpr int kColumns = 25;
constexpr int kRows = 20;

std::string GridLayout() {
    std::string xml = R"(<SOUI size="1920,1080"><root colorBkgnd="#f4f5f7">)";
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const int x = 8 + col * 76, y = 8 + row * 53;
            const int n = row * kColumns + col;
            xml += "<window pos=\"" + std::to_string(x) + "," + std::to_string(y) + ",@70,@47\" " +
                   (n % 3 == 0 ? "skin=\"frame\"" : "colorBkgnd=\"#ffffff\" round=\"4\"") +
                   " padding=\"4\" text=\"图纸 " + std::to_string(n) + " Drawing\" dotted=\"1\"/>";
        }
    }
    return xml + "</root></SOUI>";
}

double ProcessCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Runs a message loop for a while; returns the process's CPU seconds meanwhile.
double RunLoopFor(std::chrono::milliseconds duration) {
    SOUI::SMessageLoop loop;
    const DWORD thread = GetCurrentThreadId();
    const double cpu_before = ProcessCpuSeconds();
    std::thread stopper([thread, duration] {
        std::this_thread::sleep_for(duration);
        PostThreadMessageW(thread, WM_QUIT, 0, 0);
    });
    loop.Run();
    stopper.join();
    return ProcessCpuSeconds() - cpu_before;
}

}  // namespace

int main() {
    ResourceFiles files;
    files.Add("LAYOUT", "grid", GridLayout());
    files.Add("PNG", "frame", SOUI::testing::MakePng(12, 12, [](cairo_t* cr) {
                  cairo_set_source_rgb(cr, 0.8, 0.85, 0.95);
                  cairo_paint(cr);
              }));
    files.Add("UIDEF", "init", R"(<uidef><skin><imgframe name="frame" src="frame" margin="4,4,4,4"/></skin></uidef>)");
    SOUI::testing::KitApp kit(files, L"UIDEF:init");
    if (!kit.ok) {
        std::fprintf(stderr, "soui-bench: %s\n", SOUI::ToUtf8(kit.app.LastError()).c_str());
        return 1;
    }

    SOUI::SHostWnd host(L"LAYOUT:grid");
    if (!host.Create(nullptr, WS_POPUP, 0, 0, 0, 1920, 1080)) {
        std::fprintf(stderr, "soui-bench: %s\n", SOUI::ToUtf8(kit.app.LastError()).c_str());
        return 1;
    }
    SOUI::SOffscreen frame(1920, 1080);
    const SOUI::CRect all(0, 0, 1920, 1080);
    host.RenderTo(frame.target(), all);  // warms the font caches
    constexpr int kFrames = 60;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) host.RenderTo(frame.target(), all);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("full redraw 1920x1080, %zu elements: %.2f ms per frame (%d frames)\n", host.GetChildrenCount(),
                ms / kFrames, kFrames);

    host.ShowWindow(SW_SHOW);
    RunLoopFor(std::chrono::milliseconds(500));  // shows and paints the window
    const double idle_cpu = RunLoopFor(std::chrono::seconds(4)) / 4;
    std::printf("idle shown host: %.2f %% CPU (over 4 s)\n", 100.0 * idle_cpu);
    return 0;
}
