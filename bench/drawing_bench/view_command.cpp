// The view command: opens a drawing in a drawing view on a headless window and replays what a
// user does first (zoom to the extents, wheel zooms in, pans, wheel zooms out), timing the
// first picture and every frame after it.

#include "bench/drawing_bench/view_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/drawing_bench/json_line.h"
#include "bench/drawing_bench/size_option.h"
#include "commands/markup/line_tracker.h"
#include "drawing/cad_console_base.h"
#include "drawing/cad_view.h"
#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"

// Times one fixed session per run, so that two builds can be compared on the same drawing.
// viewCommand reads the file, attaches it to a view and passes that view first to
// ReplayViewSession, then to ReplayLineTracker, which starts from wherever the zooms and pans left
// it. Each step is timed until PumpQueued finds the thread's queue empty, so the repaint a step
// posts is charged to that step. Median and Worst then reduce the samples to the figures of one
// JSON line.
void PumpQueued() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Takes a copy, because sorting would otherwise reorder the caller's samples. An even count
// averages the middle two: 1, 2, 3, 4 gives 2.5. No samples give 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

namespace {

// Sends the message and dispatches what it posted (the repaint): one frame; its milliseconds.
double frame(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // SendMessageW returns only after the window has handled the message, so the pump that follows
    // sees whatever the handler posted.
    const auto start = std::chrono::steady_clock::now();
    SendMessageW(hwnd, message, wparam, lparam);
    PumpQueued();
    return msSince(start);
}

// Each coordinate keeps its low 16 bits, so a negative one cannot spill into the other half.
LPARAM point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

}  // namespace

ViewFrames ReplayViewSession(CCadView& view, int width, int height) {
    const HWND hwnd = view.GetHwnd();
    ViewFrames frames;
    const auto start = std::chrono::steady_clock::now();
    view.ZoomExtents(true);
    PumpQueued();
    frames.zooms.push_back(msSince(start));
    // Off centre on both axes: 1234,420 at 1920x1080. Wheel messages carry screen coordinates,
    // which match client ones here because viewCommand places the frameless window at 0,0.
    const int x = width / 2 + width / 7, y = height / 2 - height / 9;
    for (int i = 0; i < 10; ++i) frames.zooms.push_back(frame(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), point(x, y)));
    const int left = width / 4;
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point(left, height / 2));
    // Goes out in steps of 50 pixels to 500 at i = 10, then back to 0 at i = 20, so the drag ends
    // where it began.
    for (int i = 1; i <= 20; ++i)
        frames.pans.push_back(
            frame(hwnd, WM_MOUSEMOVE, MK_LBUTTON, point(left + 50 * (i <= 10 ? i : 20 - i), height / 2)));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, point(left, height / 2));
    for (int i = 0; i < 10; ++i)
        frames.zooms.push_back(frame(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), point(x, y)));
    return frames;
}

std::vector<double> ReplayLineTracker(CCadView& view, int width, int height) {
    OdGsViewPtr shown = view.GetRender().GetActiveView();
    OdDbDatabase* database = view.GetRender().GetContext().getDatabase();
    // The line starts with no length, both ends at one world point; only the tracker moves its end
    // afterwards.
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(database);
    const OdGePoint3d start = view.ScreenToWorld(POINT{width / 4, height / 2});
    line->setStartPoint(start);
    line->setEndPoint(start);
    LineTracker tracker(database, line);
    tracker.addDrawables(shown.get());
    std::vector<double> frames;
    for (int i = 1; i <= 30; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        // Snapping is inside the timed span. At 1920x1080 the pointer goes from 480,540 to
        // 1440,390, rising 5 pixels a move.
        tracker.setValue(view.SnapPoint(view.ScreenToWorld(POINT{width / 4 + i * width / 60, height / 2 - i * 5})));
        PostMessageW(view.GetHwnd(), WM_PAINT, 0, 0);
        PumpQueued();
        frames.push_back(msSince(begin));
    }
    // The view must let go of the tracker's drawables before the tracker, a local, is destroyed.
    tracker.removeDrawables(shown.get());
    return frames;
}

int viewCommand(int argc, char** argv) {
    // Wrong usage returns 2; a drawing that cannot be shown returns 1.
    if (argc < 3) return 2;
    const std::string file = argv[2];
    int width = 1920, height = 1080;
    if (!ParseSizeOption(argc, argv, 3, width, height)) return 2;
    // the window device is measured, not a desktop
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    g_OdaMgr.Init();
    int status = 0;
    {
        // The inner block destroys the view, then the console it is attached to, before Uninit
        // runs. Both times count from here, so first_picture_ms includes read_ms.
        const auto open = std::chrono::steady_clock::now();
        CCadConsoleBase console;
        CCadView view;
        const bool read = console.GetCadData()->ReadDrawingFile(Utf82W(file));
        const double readMs = msSince(open);
        if (read && view.Create(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, width, height}))
            view.AttachConsole(&console);
        const double firstPicture = msSince(open);
        if (view.IsSetUp()) {
            // Clears what creating and attaching left queued, so the first zoom is not charged for
            // it.
            PumpQueued();
            const ViewFrames frames = ReplayViewSession(view, width, height);
            const std::vector<double> tracker = ReplayLineTracker(view, width, height);
            std::printf(
                "{\"file\": \"%s\", \"size\": \"%dx%d\", \"first_picture_ms\": %.3f, \"read_ms\": %.3f, "
                "\"pan_median_ms\": %.3f, "
                "\"pan_worst_ms\": %.3f, \"zoom_median_ms\": %.3f, \"zoom_worst_ms\": %.3f, \"tracker_median_ms\": "
                "%.3f, "
                "\"tracker_worst_ms\": %.3f, \"peak_kb\": %ld}\n",
                file.c_str(), width, height, firstPicture, readMs, Median(frames.pans), Worst(frames.pans),
                Median(frames.zooms), Worst(frames.zooms), Median(tracker), Worst(tracker), PeakMemoryKb());
        } else {
            const std::wstring error = console.GetCadData()->GetErrorText();
            std::fprintf(stderr, "drawing-bench: %s\n",
                         error.empty() ? "the view could not show the drawing" : W2Utf8(error).c_str());
            status = 1;
        }
    }
    g_OdaMgr.Uninit();
    return status;
}
