// The page command: the same session on the drawing view alone and on the viewer page, one
// after the other in one process, so that what the page adds shows against the same machine
// state. Each step is timed until what it posted (the repaints) has been dispatched.

#include "bench/drawing_bench/page_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/drawing_bench/json_line.h"
#include "bench/drawing_bench/size_option.h"
#include "bench/drawing_bench/view_command.h"
#include "commands/console/cad_console.h"
#include "drawing/cad_view.h"
#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"
#include "mainwindow/viewer_page/testing/page_window.h"
#include "mainwindow/viewer_page/viewer_command.h"

namespace {

struct SessionFigures {
    ViewFrames frames;
    double layoutSwitch = 0, markup = 0, undo = 0;
};

double Timed(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    PumpQueued();
    return msSince(start);
}

// A line from a quarter to three quarters of the view, picked by the posted clicks while the
// command waits.
void PostLinePicks(HWND view, int width, int height) {
    for (const auto& [x, y] : {std::pair{width / 4, height / 4}, std::pair{width * 3 / 4, height * 3 / 4}}) {
        PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
}

// The second layout when there is one, else the first again.
std::wstring OtherLayout(CCadData& data) {
    const auto names = data.GetLayoutNames();
    return names.size() > 1 ? names[1] : names.empty() ? L"" : names[0];
}

SessionFigures ViewAlone(const std::string& file, int width, int height, bool& ok) {
    SessionFigures figures;
    CCadConsole console;
    CCadView view;
    ok = console.GetCadData()->ReadDrawingFile(Utf82W(file)) &&
         view.Create(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, width, height});
    if (!ok) return figures;
    RECT client{};
    GetClientRect(view.GetHwnd(), &client);
    view.AttachConsole(&console);
    PageWindow::Settle(200);
    figures.frames = ReplayViewSession(view, client.right, client.bottom);
    const std::wstring layout = OtherLayout(*console.GetCadData());
    figures.layoutSwitch = Timed([&] { view.SetActiveLayout(layout, true); });
    view.SetActiveLayout(console.GetCadData()->GetLayoutNames().front(), true);
    PumpQueued();
    figures.markup = Timed([&] {
        PostLinePicks(view.GetHwnd(), client.right, client.bottom);
        console.RunCommand(L"Qm_Draw_SingleLine");
    });
    figures.undo = Timed([&] { console.Undo(); });
    return figures;
}

SessionFigures InThePage(const std::string& file, int width, int height, bool& ok) {
    SessionFigures figures;
    // The page's state file goes to a folder of the run's own, removed afterwards.
    std::string folder = (std::filesystem::temp_directory_path() / "drawing-bench-page-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return ok = false, figures;
    struct RemoveFolder {
        std::string path;
        ~RemoveFolder() { std::filesystem::remove_all(path); }
    } removeFolder{folder};
    PageWindow window(width, height, Utf82W(folder) + L"/");
    std::wstring error;
    ok = window.Create(error) && window.Open(Utf82W(file), error) && window.View();
    if (!ok) {
        std::fprintf(stderr, "drawing-bench: %s\n", W2Utf8(error).c_str());
        return figures;
    }
    PageWindow::Settle(200);
    CCadView& view = *window.View();
    RECT client{};
    GetClientRect(view.GetHwnd(), &client);
    CMdlFuntion& page = window.Module();
    figures.frames = ReplayViewSession(view, client.right, client.bottom);
    const auto names = window.Console().GetCadData()->GetLayoutNames();
    figures.layoutSwitch =
        Timed([&] { page.ExecuteCommand(ViewerCommandId::kShowLayout, names.size() > 1 ? 1 : 0); });
    page.ExecuteCommand(ViewerCommandId::kShowLayout, 0);
    PumpQueued();
    figures.markup = Timed([&] {
        PostLinePicks(view.GetHwnd(), client.right, client.bottom);
        page.ExecuteCommand(ViewerCommandId::kSingleLine, 0);
    });
    figures.undo = Timed([&] { page.ExecuteCommand(ViewerCommandId::kUndo, 0); });
    return figures;
}

std::string Fields(const char* prefix, const SessionFigures& f) {
    const auto field = [&](const char* name, double value) {
        return ", \"" + std::string(prefix) + name + "\": " + JsonNumber(value);
    };
    return field("pan_median_ms", Median(f.frames.pans)) + field("pan_worst_ms", Worst(f.frames.pans)) +
           field("zoom_median_ms", Median(f.frames.zooms)) + field("zoom_worst_ms", Worst(f.frames.zooms)) +
           field("layout_switch_ms", f.layoutSwitch) + field("markup_ms", f.markup) + field("undo_ms", f.undo);
}

}  // namespace

int pageCommand(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string file = argv[2];
    int width = 1280, height = 800;
    if (!ParseSizeOption(argc, argv, 3, width, height)) return 2;
    if (!velmora::win32::HasDisplay()) {
        std::fprintf(stderr, "drawing-bench: the page needs a desktop (run under xvfb-run)\n");
        return 1;
    }
    g_OdaMgr.Init();
    bool aloneOk = false, pageOk = false;
    // The view alone gets the page's drawing area: the window less the page's toolbar and
    // layout row, at the page's size.
    const SessionFigures alone = ViewAlone(file, width, height - 80, aloneOk);
    const SessionFigures page = aloneOk ? InThePage(file, width, height, pageOk) : SessionFigures{};
    g_OdaMgr.Uninit();
    if (!aloneOk || !pageOk) {
        if (!aloneOk) std::fprintf(stderr, "drawing-bench: the view could not show %s\n", file.c_str());
        return 1;
    }
    std::printf("{\"file\": %s, \"size\": \"%dx%d\"%s%s, \"peak_kb\": %ld}\n", JsonString(file).c_str(), width,
                height, Fields("", page).c_str(), Fields("view_", alone).c_str(), PeakMemoryKb());
    return 0;
}
