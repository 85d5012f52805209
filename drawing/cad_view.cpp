/*
 * Runs the window that shows a drawing and turns its messages into calls on the renderer.
 * WindowProc finds the CCadView kept in the window's user data, and OnMessage passes the message
 * to its handler. The device needs a console and a client area with a size, so SetupView runs from
 * AttachConsole or, when that came too early, from a later paint. Panning and zooming move the
 * camera of the renderer's active view and post a repaint, which leaves the drawing to OnPaint.
 * The console is a borrowed pointer, told when the window is destroyed or another console replaces
 * it.
 */
#include "drawing/cad_view.h"

#include "drawing/cad_console_base.h"
#include "drawing/view_transforms.h"
#include "platform/soui/application.h"

namespace {

// The two factors are reciprocals: a step in and a step out multiply to 1 / 0.9 * 0.9 = 1, so the
// old scale comes back.
constexpr double kWheelIn = 1 / 0.9;
constexpr double kWheelOut = 0.9;

bool IsEmpty(const RECT& rect) { return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0; }

void ShowSetupError(const wchar_t* text) { MessageBoxW(GetActiveWindow(), text, nullptr, MB_OK); }

// The kit's cursor of that name (its resources hold the hands); none without the kit.
HCURSOR KitCursor(const wchar_t* name) {
    return SOUI::SApplication::Exists() ? SOUI::SApplication::Get().LoadCursor(name) : nullptr;
}

}  // namespace

// The window goes first, while the members are still alive, because its last messages reach this
// object through WindowProc. IsWindow covers a window already destroyed along with its parent.
CCadView::~CCadView() {
    // its WM_DESTROY releases the device and detaches the console
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    snapManager_.release();
    console_ = nullptr;
}

LPCWSTR CCadView::WindowClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW window_class;
        // With this style the second press of a double click arrives as WM_LBUTTONDBLCLK, which
        // OnMessage leaves to DefWindowProcW, so it starts no drag.
        window_class.style = CS_DBLCLKS;
        window_class.lpfnWndProc = &CCadView::WindowProc;
        window_class.cbWndExtra = sizeof(LONG_PTR);
        window_class.lpszClassName = L"odaView";
        return RegisterClassExW(&window_class);
    }();
    (void)atom;
    return L"odaView";
}

HWND CCadView::Create(HWND parent, DWORD style, const RECT& rect) {
    hwnd_ = CreateWindowExW(0, WindowClass(), L"", style, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, parent, nullptr, nullptr, this);
    return hwnd_;
}

LRESULT CCadView::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        // Messages sent before WM_NCCREATE find a null pointer here and go to DefWindowProcW.
        // hwnd_ is set now and not only in Create, since handlers already use it while
        // CreateWindowExW is still running.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<CCadView*>(create->lpCreateParams)->hwnd_ = hwnd;
    }
    auto* view = reinterpret_cast<CCadView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return view ? view->OnMessage(message, wparam, lparam) : DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CCadView::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SIZE: OnSize(); return 0;
        case WM_PAINT: OnPaint(); return 0;
        case WM_SETCURSOR: return OnSetCursor(wparam, lparam);
        case WM_MOUSEMOVE: OnMouseMove(wparam, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); return 0;
        case WM_LBUTTONDOWN: OnLButtonDown(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); return 0;
        case WM_LBUTTONUP: OnLButtonUp(); return 0;
        case WM_CAPTURECHANGED:
            // Alt+Tab or a popup took the mouse: the button's release will not come here
            if (reinterpret_cast<HWND>(lparam) != hwnd_) EndDrag();
            return 0;
        case WM_MOUSEWHEEL: OnMouseWheel(wparam, lparam); return 0;
        case WM_DESTROY: OnDestroy(); break;
        default: break;
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

RECT CCadView::ClientRect() const {
    RECT rect{};
    GetClientRect(hwnd_, &rect);
    return rect;
}

void CCadView::AttachConsole(CCadConsoleBase* console) {
    if (console_ && console_ != console) console_->AttachView(nullptr);
    console_ = console;
    if (!console) return;
    console->AttachView(this);
    setUpFailed_ = false;
    // Without a size nothing is set up yet; OnPaint makes up for it once the window is visible and
    // has one.
    if (!IsEmpty(ClientRect())) SetupView();
}

void CCadView::SetupView() {
    if (!console_) return;
    try {
        const RECT client = ClientRect();
        OdDbDatabasePtr database = console_->GetCadData()->GetDatabase();
        render_.SetupDevice(database, client, hwnd_);
        snapManager_ = CSnapManager::CreateForDatabase(database.get());
        setUp_ = true;
        setUpFailed_ = false;
    } catch (const OdError& error) {
        // Set before the message box opens: the box runs its own message loop, and a paint
        // arriving there would otherwise try the set-up again and open another box.
        setUpFailed_ = true;
        ShowSetupError(error.description().c_str());
    } catch (...) {
        setUpFailed_ = true;
        ShowSetupError(L"未知的错误");
    }
}

void CCadView::ReleaseDevice() {
    render_.Release();
    console_ = nullptr;
}

void CCadView::OnSize() {
    render_.OnSize(ClientRect());
    setUpFailed_ = false;
    Repaint();
}

void CCadView::OnPaint() {
    PAINTSTRUCT paint;
    // Validates the window even though nothing is drawn with this DC; without it Windows would
    // keep sending WM_PAINT. The renderer draws the picture afterwards.
    BeginPaint(hwnd_, &paint);
    EndPaint(hwnd_, &paint);
    const RECT client = ClientRect();
    if (!setUp_ && !setUpFailed_ && IsWindowVisible(hwnd_) && !IsEmpty(client)) SetupView();
    if (setUp_) render_.Update();
}

LRESULT CCadView::OnSetCursor(WPARAM wparam, LPARAM lparam) {
    if (reinterpret_cast<HWND>(wparam) != hwnd_) return FALSE;
    if (LOWORD(lparam) == HTCLIENT) UpdateCursor();
    return TRUE;
}

void CCadView::OnMouseMove(WPARAM wparam, int x, int y) {
    // a release that happened elsewhere shows as a move without the button
    if (dragging_ && !(wparam & MK_LBUTTON)) EndDrag();
    if (dragging_ && render_.GetDevice()) {
        OdGsViewPtr view = render_.GetActiveView();
        // The camera moves against the pointer so that the drawing follows it. From x = 100 to x =
        // 110 the vector is built from -10 pixels: the camera goes left and the drawing goes
        // right.
        view->dolly(ScreenToEyeVector(*view, last_.x - x, last_.y - y));
        last_ = POINT{x, y};
        Repaint();
    }
    UpdateCursor();
}

void CCadView::OnLButtonDown(int x, int y) {
    last_ = POINT{x, y};
    dragging_ = true;
    SetFocus(hwnd_);
    SetCapture(hwnd_);
    UpdateCursor();
}

void CCadView::OnLButtonUp() {
    // Cleared before the capture is let go: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // the EndDrag it leads to then returns at its first test.
    dragging_ = false;
    if (GetCapture() == hwnd_) ReleaseCapture();
    UpdateCursor();
}

void CCadView::EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    if (GetCapture() == hwnd_) ReleaseCapture();
    UpdateCursor();
}

void CCadView::OnMouseWheel(WPARAM wparam, LPARAM lparam) {
    RECT window{};
    GetWindowRect(hwnd_, &window);
    // The wheel message carries screen coordinates, unlike the button and move messages, hence the
    // subtraction. Only the sign of the delta counts below, so 360 zooms by the same single step
    // as 120.
    const POINT point{GET_X_LPARAM(lparam) - window.left, GET_Y_LPARAM(lparam) - window.top};
    ZoomAt(GET_WHEEL_DELTA_WPARAM(wparam) > 0 ? kWheelIn : kWheelOut, &point, true);
}

void CCadView::OnDestroy() {
    render_.Release();
    if (console_) {
        console_->AttachView(nullptr);
        console_ = nullptr;
    }
}

void CCadView::SetCursorByName(const std::wstring& name) {
    explicitCursor_ = KitCursor(name.c_str());
    UpdateCursor();
}

void CCadView::UpdateCursor() {
    const HCURSOR hold = KitCursor(L"oda_drag_hold"), release = KitCursor(L"oda_drag_release");
    // the system arrow is the last resort, also without the kit
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // First match wins: the explicit cursor even during a drag, then the closed hand while
    // dragging, then the open hand, then the arrow. A missing closed hand falls through to the
    // open one.
    SetCursor(explicitCursor_ ? explicitCursor_ : dragging_ && hold ? hold : release ? release : arrow);
}

void CCadView::SetBackgroundColor(ODCOLORREF color, bool redraw) {
    render_.SetBackgroundColor(color);
    if (redraw) Repaint();
}

void CCadView::SetActiveLayout(std::wstring name, bool redraw) {
    if (!console_) throw OdError(eInvalidInput, OdString(L"no drawing is shown in the view"));
    OdDbDatabasePtr database = console_->GetCadData()->GetDatabase();
    if (!database) throw OdError(eNullObjectPointer, OdString(L"the drawing has no database"));
    // The layout has to be current before the device and the snap manager are made again for the
    // database.
    database->setCurrentLayout(OdString(name));
    setUpFailed_ = false;
    render_.SetupDevice(database, ClientRect(), hwnd_);
    // the object snap works in the space that is now current
    snapManager_ = CSnapManager::CreateForDatabase(database.get());
    if (redraw) Repaint();
}

void CCadView::ZoomAt(double factor, const POINT* point, bool redraw) {
    if (!render_.GetDevice()) return;
    const RECT client = ClientRect();
    const POINT at = point ? *point : POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    OdGsViewPtr view = render_.GetActiveView();
    // Zooming keeps the view's centre, so the point under the pointer drifts and is measured
    // before and after. With the centre at x = 0 and factor 2, a pixel that showed x = 10 then
    // shows 5; moving the camera by 10 - 5 = 5 puts 10 back under it.
    const OdGePoint3d before = ::ScreenToWorld(*view, at.x, at.y);
    view->zoom(factor);
    const OdGePoint3d after = ::ScreenToWorld(*view, at.x, at.y);
    OdGeVector3d shift(before.x - after.x, before.y - after.y, before.z - after.z);
    // the camera moves in view coordinates, which a plan view shares with the world
    if (!view->projection().isPlan()) shift = view->viewingMatrix() * shift;
    view->dolly(shift);
    if (redraw) Repaint();
}

void CCadView::ZoomExtents(bool redraw) {
    render_.ZoomExtents();
    if (redraw) Repaint();
}

// Posted, so the caller returns before anything is drawn. OnPaint updates the renderer whether or
// not a region of the window is invalid.
void CCadView::Repaint() { PostMessageW(hwnd_, WM_PAINT, 0, 0); }

void CCadView::Regenerate() {
    render_.Invalidate();
    Repaint();
}

OdGePoint3d CCadView::ScreenToWorld(POINT point) const {
    if (!render_.GetDevice()) return OdGePoint3d::kOrigin;
    return ::ScreenToWorld(*render_.GetActiveSpaceView(), point.x, point.y);
}

POINT CCadView::WorldToScreen(const OdGePoint3d& point) const {
    if (!render_.GetDevice()) return POINT{0, 0};
    const OdGePoint2d device = ::WorldToScreen(*render_.GetActiveSpaceView(), point);
    // The cast drops the fraction towards zero: 12.9 becomes 12.
    return POINT{static_cast<LONG>(device.x), static_cast<LONG>(device.y)};
}
