// drawing-view: shows a drawing in the drawing view in a window on the desktop, before the
// viewer's pages exist, so that the view can be tried and its pictures taken.
//
//   drawing-view FILE [--size WxH] [--zoom STEPS] [--snap X,Y] [--highlight HANDLE]
//                     [--screenshot PICTURE.png]
//
// --zoom turns the wheel STEPS times towards the drawing (negative: away) about the window's
// centre once the drawing is shown; --snap snaps the cursor at that client point and shows the
// snap marks, as a point request of a command does; --highlight shows the entity of that handle
// (hexadecimal) highlighted; --screenshot saves what the window then shows and exits.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drawing/cad_console.h"
#include "drawing/cad_view.h"
#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"
#include "platform/win32/win32.h"
#include "testing/window_pixels.h"

namespace {

CCadView* g_view = nullptr;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SIZE:
            if (g_view && g_view->GetHwnd()) MoveWindow(g_view->GetHwnd(), 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

HWND CreateFrame(const std::wstring& title, int width, int height) {
    WNDCLASSEXW window_class;
    window_class.lpfnWndProc = FrameProc;
    window_class.lpszClassName = L"VelmoraDrawingViewFrame";
    RegisterClassExW(&window_class);
    return CreateWindowExW(0, window_class.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, width, height,
                           nullptr, nullptr, nullptr, nullptr);
}

// Dispatches messages for a while, so that the desktop shows what was painted.
void Settle(int milliseconds) {
    const DWORD end = GetTickCount() + DWORD(milliseconds);
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
    MSG msg;
    while (GetTickCount() < end && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    KillTimer(nullptr, tick);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: drawing-view FILE [--size WxH] [--zoom STEPS] [--snap X,Y] [--highlight HANDLE] "
                 "[--screenshot PICTURE.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string file = argv[1];
    int width = 1280, height = 800, zoom = 0;
    bool snap = false;
    POINT snapAt{0, 0};
    std::string screenshot;
    std::uint64_t highlight = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0) {
            if (std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return Usage();
        } else if (std::strcmp(argv[i], "--zoom") == 0) {
            zoom = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--snap") == 0) {
            int x = 0, y = 0;
            if (std::sscanf(argv[i + 1], "%d,%d", &x, &y) != 2) return Usage();
            snap = true;
            snapAt = POINT{x, y};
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
    {
        CCadConsole console;
        if (!console.GetCadData()->ReadDrawingFile(Utf82W(file))) {
            std::fprintf(stderr, "drawing-view: %s\n", W2Utf8(console.GetCadData()->GetErrorText()).c_str());
            g_OdaMgr.Uninit();
            return 1;
        }
        const HWND frame = CreateFrame(Utf82W(file), width, height);
        CCadView view;
        g_view = &view;
        RECT client{};
        GetClientRect(frame, &client);
        view.Create(frame, WS_CHILD | WS_VISIBLE, client);
        view.AttachConsole(&console);
        ShowWindow(frame, SW_SHOW);
        Settle(300);
        if (zoom != 0) {
            POINT centre{client.right / 2, client.bottom / 2};
            ClientToScreen(view.GetHwnd(), &centre);
            for (int i = 0; i < std::abs(zoom); ++i)
                SendMessageW(view.GetHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(zoom > 0 ? 120 : -120)),
                             MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
            Settle(300);
        }
        if (snap) {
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
        if (!screenshot.empty() && status == 0) {
            const auto pixels = velmora::testing::CaptureWindow(velmora::win32::NativeWindowId(frame));
            if (pixels.empty() || !pixels.SavePng(screenshot)) {
                std::fprintf(stderr, "drawing-view: cannot save the screenshot to %s\n", screenshot.c_str());
                status = 1;
            }
        } else if (screenshot.empty()) {
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (IsWindow(frame)) DestroyWindow(frame);
        g_view = nullptr;
    }
    g_OdaMgr.Uninit();
    return status;
}
