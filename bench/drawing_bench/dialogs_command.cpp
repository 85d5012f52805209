// The dialogs command: the viewer's layer dialog and text search on a drawing in a drawing view
// on a headless window. Prints one JSON line: layer_dialog_open_ms (from making the dialog to
// its first laid-out rows), layer_toggle_redraw_ms (median of switching a layer and redrawing the
// view), text_search_ms (median of searching every text for the search text) and hits.

#include "bench/drawing_bench/dialogs_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/drawing_bench/json_line.h"
#include "commands/console/cad_console.h"
#include "drawing/cad_view.h"
#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"
#include "mainwindow/dialogs/dlg_option_layer.h"
#include "mainwindow/dialogs/search_hits.h"
#include "mainwindow/dialogs/testing/viewer_ui.h"
#include "platform/soui/application.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_loop.h"
#include "ui/controls/mc_list_view_ex.h"

namespace {

constexpr int kRepeats = 10;

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The layer dialog, timed from its making to its first laid-out rows, then measured at work.
class TimedLayerDialog : public SOUI::SDlgOptionLayer {
public:
    TimedLayerDialog(std::shared_ptr<CCadConsole> console, std::chrono::steady_clock::time_point made)
        : SDlgOptionLayer(std::move(console)), made_(made) {}
    double open_ms = 0;
    std::vector<double> toggles;

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == WM_INITDIALOG) {
            const BOOL handled = SDlgOptionLayer::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
            UpdateLayout();
            open_ms = msSince(made_);
            PostMessageW(hwnd, kMeasure, 0, 0);
            return handled;
        }
        if (message == kMeasure) {
            for (int i = 0; i < 2 * kRepeats; ++i) {
                const auto start = std::chrono::steady_clock::now();
                Adapter()->ToggleLayer(i % std::max(1, Adapter()->getCount()));
                UpdateLayout();
                pump();
                toggles.push_back(msSince(start));
            }
            EndDialog(IDCLOSE);
            return TRUE;
        }
        return SDlgOptionLayer::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }

private:
    static constexpr UINT kMeasure = WM_APP + 31;
    std::chrono::steady_clock::time_point made_;
};

}  // namespace

int dialogsCommand(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string file = argv[2];
    std::wstring search = L"房间";
    for (int i = 3; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--search") == 0) search = Utf82W(argv[++i]);
    }
    SOUI::SApplication app(L"VelmoraDialogsBench");
    if (!LoadViewerUi(app)) {
        std::fprintf(stderr, "drawing-bench: %s\n", W2Utf8(app.LastError()).c_str());
        return 1;
    }
    velmora::win32::SetMessageBoxResponder([](HWND, const std::wstring& text, const std::wstring&, UINT) {
        std::fprintf(stderr, "drawing-bench: %s\n", W2Utf8(text).c_str());
        return IDOK;
    });
    g_OdaMgr.Init();
    int rc = 0;
    {
        auto console = std::make_shared<CCadConsole>();
        if (!console->GetCadData()->ReadDrawingFile(Utf82W(file))) {
            std::fprintf(stderr, "drawing-bench: %s\n", W2Utf8(console->GetCadData()->GetErrorText()).c_str());
            rc = 1;
        } else {
            CCadView view;
            view.Create(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 1280, 800});
            view.AttachConsole(console.get());
            pump();
            view.ZoomExtents(true);
            pump();

            TimedLayerDialog dialog(console, std::chrono::steady_clock::now());
            dialog.DoModal(nullptr);
            const int layers = dialog.Adapter()->getCount();

            SOUI::CAdtrSearch hits;
            hits.SetConsole(console);
            std::vector<double> searches;
            for (int i = 0; i < kRepeats; ++i) {
                const auto start = std::chrono::steady_clock::now();
                hits.Search(search, false, false);
                searches.push_back(msSince(start));
            }
            std::printf("{\"file\": %s, \"layers\": %d, \"layer_dialog_open_ms\": %s, \"layer_toggle_redraw_ms\": %s, "
                        "\"text_search_ms\": %s, \"search\": %s, \"hits\": %d}\n",
                        JsonString(file).c_str(), layers, JsonNumber(dialog.open_ms).c_str(),
                        JsonNumber(median(dialog.toggles)).c_str(), JsonNumber(median(searches)).c_str(),
                        JsonString(W2Utf8(search)).c_str(), hits.getCount());
            view.AttachConsole(nullptr);
        }
    }
    g_OdaMgr.Uninit();
    return rc;
}
