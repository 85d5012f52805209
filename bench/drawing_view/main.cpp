// drawing-view: shows a drawing in the drawing view on the desktop, in a kit window filled by
// the drawing page, before the viewer's pages exist, so that the view can be tried and its
// pictures taken.
//
//   drawing-view FILE [--size WxH] [--zoom STEPS] [--snap X,Y] [--highlight HANDLE]
//                     [--rubber-band X,Y] [--screenshot PICTURE.png]
//
// --zoom turns the wheel STEPS times towards the drawing (negative: away) about the window's
// centre once the drawing is shown; --snap snaps the cursor at that client point and shows the
// snap marks, as a point request of a command does; --highlight shows the entity of that handle
// (hexadecimal) highlighted; --rubber-band runs a command that asks for a point with a rubber
// band from that client point, the cursor resting at the --snap point (else the centre), and
// the picture is taken while it waits; --screenshot saves what the window then shows and exits.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "commands/console/cad_console.h"
#include "drawing/cad_view.h"
#include "drawing/drawing_resources.h"
#include "drawing/oda_mgr.h"
#include "drawing/realwnd_mgr.h"
#include "foundation/text_conversion.h"
#include "platform/drawingsdk/ed/ed_command.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/real_wnd.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/win32.h"
#include "testing/window_pixels.h"

namespace {

// Posted to the frame while a command waits for its point.
constexpr UINT kWhileWaiting = WM_APP + 1;

// The kit window the drawing page fills; closing it ends the program.
class Frame final : public SOUI::SHostWnd {
public:
    Frame() : SHostWnd(L"LAYOUT:frame") {}

    std::function<void()> whileWaiting;

protected:
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == kWhileWaiting) {
            if (whileWaiting) whileWaiting();
            result = 0;
            return TRUE;
        }
        return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }
    void OnFinalMessage(HWND) override { PostQuitMessage(0); }
};

// The frame's layout: the drawing page and nothing else, at the size asked for.
bool AddFrameLayout(SOUI::SApplication& app, int width, int height) {
    const std::string layout = "<SOUI resize=\"1\" width=\"" + std::to_string(width) + "px\" height=\"" +
                               std::to_string(height) + "px\"><root><include src=\"LAYOUT:page_oda\"/></root></SOUI>";
    auto provider = std::make_unique<SOUI::SResProviderEmbedded>();
    std::wstring error;
    if (!provider->Init(
            {{"uires.idx", R"(<resource><LAYOUT><file name="frame" path="frame.xml"/></LAYOUT></resource>)"},
             {"frame.xml", layout}},
            error))
        return false;
    app.AddResProvider(std::move(provider));
    return true;
}

// Dispatches messages for a while, so that the desktop shows what was painted.
void Settle(int milliseconds) {
    const DWORD end = GetTickCount() + DWORD(milliseconds);
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
    MSG msg;
    while (GetTickCount() < end && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    KillTimer(nullptr, tick);
}

int SaveScreenshot(HWND frame, const std::string& path) {
    const auto pixels = velmora::testing::CaptureWindow(velmora::win32::NativeWindowId(frame));
    if (!pixels.empty() && pixels.SavePng(path)) return 0;
    std::fprintf(stderr, "drawing-view: cannot save the screenshot to %s\n", path.c_str());
    return 1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: drawing-view FILE [--size WxH] [--zoom STEPS] [--snap X,Y] [--highlight HANDLE] "
                 "[--rubber-band X,Y] [--screenshot PICTURE.png]\n");
    return 2;
}

bool ReadPoint(const char* text, POINT& point) {
    int x = 0, y = 0;
    if (std::sscanf(text, "%d,%d", &x, &y) != 2) return false;
    point = POINT{x, y};
    return true;
}

// A command that asks for one point with a rubber band from `from`, with the cursor moved to
// `to`; the frame hears of it once the request waits.
class RubberBandCommand : public OdEdCommand {
public:
    RubberBandCommand(CCadView& view, POINT from, POINT to, HWND frame)
        : view_(view), from_(from), to_(to), frame_(frame) {}
    const OdString groupName() const override { return L"DrawingView"; }
    const OdString globalName() const override { return L"RubberBand"; }
    void execute(OdEdCommandContext* context) override {
        OdEdUserIO* io = context->userIO();
        io->setLASTPOINT(view_.ScreenToWorld(from_));
        PostMessageW(view_.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(to_.x, to_.y));
        PostMessageW(frame_, kWhileWaiting, 0, 0);
        io->getPoint(OdString(), OdEdUserIO::kGptRubberBand | OdEdUserIO::kGptNoLimCheck);
    }

private:
    CCadView& view_;
    POINT from_, to_;
    HWND frame_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string file = argv[1];
    int width = 1280, height = 800, zoom = 0;
    bool snap = false, rubberBand = false;
    POINT snapAt{0, 0}, bandFrom{0, 0};
    std::string screenshot;
    std::uint64_t highlight = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0) {
            if (std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return Usage();
        } else if (std::strcmp(argv[i], "--zoom") == 0) {
            zoom = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--snap") == 0) {
            if (!ReadPoint(argv[i + 1], snapAt)) return Usage();
            snap = true;
        } else if (std::strcmp(argv[i], "--rubber-band") == 0) {
            if (!ReadPoint(argv[i + 1], bandFrom)) return Usage();
            rubberBand = true;
        } else if (std::strcmp(argv[i], "--highlight") == 0) {
            highlight = std::strtoull(argv[i + 1], nullptr, 16);
            if (highlight == 0) return Usage();
        } else if (std::strcmp(argv[i], "--screenshot") == 0) {
            screenshot = argv[i + 1];
        } else {
            return Usage();
        }
    }
    if (!velmora::win32::HasDisplay()) {
        std::fprintf(stderr, "drawing-view: no desktop to show the drawing on (DISPLAY is not set)\n");
        return 1;
    }
    g_OdaMgr.Init();
    int status = 0;
    bool shotTaken = false;
    {
        CCadConsole console;
        if (!console.GetCadData()->ReadDrawingFile(Utf82W(file))) {
            std::fprintf(stderr, "drawing-view: %s\n", W2Utf8(console.GetCadData()->GetErrorText()).c_str());
            g_OdaMgr.Uninit();
            return 1;
        }
        SOUI::SApplication kit(L"VelmoraDrawingView");
        CRealwndMgr views;
        kit.SetRealWndHandler(&views);
        Frame host;
        if (!AddDrawingResources(kit) || !AddFrameLayout(kit, width, height) ||
            !host.Create(nullptr, WS_OVERLAPPEDWINDOW, 0, 40, 40, 0, 0)) {
            std::fprintf(stderr, "drawing-view: cannot make the window: %s\n", W2Utf8(kit.LastError()).c_str());
            g_OdaMgr.Uninit();
            return 1;
        }
        SetWindowTextW(host.GetHwnd(), Utf82W(file).c_str());
        host.UpdateLayout();
        const HWND frame = host.GetHwnd();
        CCadView& view = *static_cast<CCadView*>(host.FindChildByName2<SOUI::SRealWnd>(L"main_cadview")->GetData());
        RECT client{};
        GetClientRect(view.GetHwnd(), &client);
        view.AttachConsole(&console);
        host.ShowWindow(SW_SHOW);
        Settle(300);
        if (zoom != 0) {
            POINT centre{client.right / 2, client.bottom / 2};
            ClientToScreen(view.GetHwnd(), &centre);
            for (int i = 0; i < std::abs(zoom); ++i)
                SendMessageW(view.GetHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(zoom > 0 ? 120 : -120)),
                             MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
            Settle(300);
        }
        if (rubberBand) {
            const POINT to = snap ? snapAt : POINT{client.right / 2, client.bottom / 2};
            odedRegCmds()->addCommand(
                OdRxObjectImpl<RubberBandCommand, OdEdCommand>::createObject(view, bandFrom, to, frame));
            // Without a picture to take, the request waits for the user's pick.
            host.whileWaiting = [&] {
                if (screenshot.empty()) return;
                Settle(300);
                status = SaveScreenshot(frame, screenshot);
                shotTaken = true;
                console.CancelCommand();
                PostMessageW(view.GetHwnd(), WM_NULL, 0, 0);
            };
            console.RunCommand(L"RubberBand");
            odedRegCmds()->removeGroup(L"DrawingView");
        } else if (snap) {
            view.SnapPoint(view.ScreenToWorld(snapAt));
            view.ShowSnapMarker(true);
            view.Repaint();
            Settle(300);
        }
        if (highlight != 0) {
            const OdDbObjectId id = console.GetCadData()->GetDatabase()->getOdDbObjectId(OdDbHandle(highlight));
            OdDbEntityPtr entity = OdDbEntity::cast(id.openObject().get());
            if (!entity) {
                std::fprintf(stderr, "drawing-view: the drawing has no entity of handle %llX\n",
                             static_cast<unsigned long long>(highlight));
                status = 1;
            } else {
                view.HighlightEntity(entity, true);
                view.Repaint();
                Settle(300);
            }
        }
        if (!screenshot.empty() && status == 0 && !shotTaken) {
            status = SaveScreenshot(frame, screenshot);
        } else if (screenshot.empty()) {
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (IsWindow(frame)) host.DestroyWindow();
    }
    g_OdaMgr.Uninit();
    return status;
}
