/*
 * Turns injected mouse, key and text input into window messages and answers queries about keys and
 * the cursor. Each injector updates the shared state in World() under its mutex, picks the target
 * window, and posts to that window's queue after releasing the mutex. Keys are tracked twice:
 * async_keys in World() changes at injection, while t_keys changes per thread as TakeInputMessage
 * is given the messages taken. GetKeyState thus matches the message being handled, and
 * GetAsyncKeyState the latest input.
 */
#include "platform/win32/input.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win32/last_error.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/tick_count.h"
#include "platform/win32/window.h"
#include "platform/win32/window_store.h"

using namespace velmora::win32;
using namespace velmora::win32::detail;

namespace {

constexpr UINT kDoubleClickMs = 500;
constexpr LONG kDoubleClickSlop = 2;  // half of SM_CXDOUBLECLK either way

// Key state as the calling thread has seen it through the input messages it took.
thread_local std::array<BYTE, 256> t_keys{};

// Bit 0x80 means down and bit 0x01 toggled. From 0x00, a press gives 0x81, a repeated press leaves
// 0x81, the release gives 0x01, the next press 0x80 and its release 0x00.
void SetKey(std::array<BYTE, 256>& keys, int vk, bool down) {
    BYTE& state = keys[static_cast<std::size_t>(vk & 0xFF)];
    if (down && !(state & 0x80)) state ^= 0x01;  // toggled on every press
    state = down ? (state | 0x80) : (state & ~0x80);
}

// Left/right variants also move the generic key, as Windows does.
void ApplyKey(std::array<BYTE, 256>& keys, int vk, bool down) {
    SetKey(keys, vk, down);
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT: SetKey(keys, VK_SHIFT, down); break;
        case VK_LCONTROL:
        case VK_RCONTROL: SetKey(keys, VK_CONTROL, down); break;
        case VK_LMENU:
        case VK_RMENU: SetKey(keys, VK_MENU, down); break;
    }
}

// The index is not masked here as it is in SetKey, so vk must lie between 0 and 255.
bool Down(const std::array<BYTE, 256>& keys, int vk) { return keys[static_cast<std::size_t>(vk)] & 0x80; }

// Callers apply a button change first, so a left press carries MK_LBUTTON and the matching release
// does not.
WPARAM MouseKeyBits(const std::array<BYTE, 256>& keys) {
    WPARAM bits = 0;
    if (Down(keys, VK_LBUTTON)) bits |= MK_LBUTTON;
    if (Down(keys, VK_RBUTTON)) bits |= MK_RBUTTON;
    if (Down(keys, VK_MBUTTON)) bits |= MK_MBUTTON;
    if (Down(keys, VK_SHIFT)) bits |= MK_SHIFT;
    if (Down(keys, VK_CONTROL)) bits |= MK_CONTROL;
    return bits;
}

// A message with its destination, collected under the mutex and posted after it. The shared
// pointer keeps the queue alive even if the window is destroyed in between.
struct Delivery {
    std::shared_ptr<ThreadQueue> queue;
    QueuedMessage message;
};

void Deliver(Delivery& delivery) {
    if (delivery.queue) delivery.queue->Post(delivery.message);
}

QueuedMessage InputMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, POINT screen) {
    QueuedMessage queued;
    queued.msg.hwnd = hwnd;
    queued.msg.message = message;
    queued.msg.wParam = wparam;
    queued.msg.lParam = lparam;
    queued.msg.time = GetTickCount();
    queued.msg.pt = screen;
    // Marks the message as input, in contrast to one posted by a program.
    queued.input = true;
    return queued;
}

// The window that takes pointer input at a point, or null when none may; mutex held.
Window* PointerTargetLocked(POINT screen) {
    auto& world = World();
    // A window that has captured the pointer gets the input wherever the pointer is. If it is
    // disabled the result is null; the window below is not tried instead.
    Window* target = FindWindowLocked(world.capture);
    if (!target) target = WindowAtPointLocked(screen);
    return target && IsEffectivelyEnabledLocked(*target) ? target : nullptr;
}

// Needs the mutex. Coordinates can be negative: with the client origin at (100, 50), the screen
// point (130, 45) becomes x 30 and y -5, the latter stored as 0xFFFB in the high word.
LPARAM ClientPoint(const Window& window, POINT screen) {
    POINT origin = ClientOriginLocked(window);
    return MAKELPARAM(screen.x - origin.x, screen.y - origin.y);
}

// Posts WM_MOUSELEAVE when the pointer left a window that asked to be told; mutex held.
void TrackHoverLocked(Window* now_over, std::vector<Delivery>* out, POINT screen) {
    auto& world = World();
    HWND over = now_over ? now_over->handle : nullptr;
    if (world.hover == over) return;
    if (Window* left = FindWindowLocked(world.hover); left && left->track_leave) {
        // One request yields one WM_MOUSELEAVE; the window has to call TrackMouseEvent again for
        // the next.
        left->track_leave = false;
        out->push_back({left->queue, InputMessage(left->handle, WM_MOUSELEAVE, 0, 0, screen)});
    }
    // Updated even if nobody asked for the leave message, so that the next move is compared with
    // the right window.
    world.hover = over;
}

}  // namespace

// The last key message taken whose characters come from an input method instead.
thread_local MSG t_key_with_own_text;

namespace velmora::win32::detail {
// Must see each input message as the thread takes it; a skipped one would leave t_keys out of
// step. Mouse buttons arrive here too, since their messages also carry a key.
void TakeInputMessage(const QueuedMessage& message) {
    if (message.key) ApplyKey(t_keys, message.key, message.key_down);
    if (message.text_follows) t_key_with_own_text = message.msg;
}

// Recognises the key by comparing the message's fields. Only the latest such key is remembered, so
// ask before another one is taken.
bool TextFollowsKey(const MSG& msg) {
    const MSG& own = t_key_with_own_text;
    return own.message == msg.message && own.hwnd == msg.hwnd && own.wParam == msg.wParam && own.lParam == msg.lParam &&
           own.time == msg.time;
}
}  // namespace velmora::win32::detail

SHORT GetKeyState(int virtual_key) {
    BYTE state = t_keys[static_cast<std::size_t>(virtual_key & 0xFF)];
    // Down is the sign bit, so callers can test for a negative value: state 0x81 gives 0x8001,
    // state 0x01 gives 1.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

// Reports only whether the key is down; the toggle bit is left out.
SHORT GetAsyncKeyState(int virtual_key) {
    std::lock_guard lock(World().mutex);
    return (World().async_keys[static_cast<std::size_t>(virtual_key & 0xFF)] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    std::lock_guard lock(World().mutex);
    *point = World().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    std::lock_guard lock(World().mutex);
    // Moves only the stored position: no WM_MOUSEMOVE is posted and the hover window stays the
    // same.
    World().cursor = POINT{x, y};
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track) return FALSE;
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(track->hwndTrack);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // TME_LEAVE with TME_CANCEL withdraws the request. Other flags are accepted without effect.
    if (track->dwFlags & TME_LEAVE) window->track_leave = !(track->dwFlags & TME_CANCEL);
    return TRUE;
}

UINT GetDoubleClickTime() { return kDoubleClickMs; }

namespace velmora::win32 {

void InjectMouseMove(POINT screen) {
    std::vector<Delivery> deliveries;
    {
        auto& world = World();
        std::lock_guard lock(world.mutex);
        world.cursor = screen;
        Window* target = PointerTargetLocked(screen);
        // Runs even without a target, so leaving all windows is noticed too. Its WM_MOUSELEAVE is
        // queued ahead of the move to the new window.
        TrackHoverLocked(target, &deliveries, screen);
        if (target) {
            deliveries.push_back(
                {target->queue, InputMessage(target->handle, WM_MOUSEMOVE, MouseKeyBits(world.async_keys),
                                             ClientPoint(*target, screen), screen)});
        }
    }
    for (auto& delivery : deliveries) Deliver(delivery);
}

// input_ms is the time of the press on the caller's clock; without it the message clock is used.
// It serves only to detect double clicks, not as the message's time.
void InjectMouseButton(MouseButton button, bool down, POINT screen, std::optional<std::uint64_t> input_ms) {
    static constexpr struct {
        int vk;
        UINT down, up, double_click;
    } kButtons[] = {{VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                    {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                    {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
    // The enum value is the index, so the table must keep the order of MouseButton.
    const auto& info = kButtons[static_cast<int>(button)];
    std::vector<Delivery> deliveries;
    HWND to_activate = nullptr;
    {
        auto& world = World();
        std::lock_guard lock(world.mutex);
        world.cursor = screen;
        // Before the target is looked up, so the button state stays right even if no window takes
        // the press.
        ApplyKey(world.async_keys, info.vk, down);
        Window* target = PointerTargetLocked(screen);
        TrackHoverLocked(target, &deliveries, screen);
        // A press in a window that is not active activates it first, unless it never takes the
        // activation (a menu, a tip).
        if (const Window* root = down && target ? FindWindowLocked(RootOfLocked(target->handle)) : nullptr;
            root && root->handle != world.active && !(root->ex_style & WS_EX_NOACTIVATE))
            to_activate = root->handle;
        if (target) {
            UINT message = down ? info.down : info.up;
            if (down) {
                const std::uint64_t now = input_ms ? *input_ms : GetMessageClock()->NowMs();
                auto& last = world.last_click;
                // The window class must ask for double clicks, and window, button and kind of
                // clock must match, as times from different clocks cannot be compared. A press at
                // 1000 ms at (10, 10) and one at 1400 at (12, 9) are a double click; at 1501, or
                // at x 13, the second is a single one.
                const bool double_click = (target->window_class->style & CS_DBLCLKS) && last.hwnd == target->handle &&
                                          last.button_down == info.down && last.input_time == input_ms.has_value() &&
                                          now - last.time <= kDoubleClickMs &&
                                          std::labs(screen.x - last.pt.x) <= kDoubleClickSlop &&
                                          std::labs(screen.y - last.pt.y) <= kDoubleClickSlop;
                if (double_click) {
                    message = info.double_click;
                    last = ClickMemory{};  // a third click starts over
                } else {
                    last = ClickMemory{target->handle, info.down, now, input_ms.has_value(), screen};
                }
            }
            QueuedMessage queued = InputMessage(target->handle, message, MouseKeyBits(world.async_keys),
                                                ClientPoint(*target, screen), screen);
            // Lets TakeInputMessage update the receiving thread's button state when the message is
            // taken.
            queued.key = info.vk;
            queued.key_down = down;
            deliveries.push_back({target->queue, queued});
        }
    }
    // After the mutex is released and before the press is posted, so the window is already active
    // when it handles the click.
    if (to_activate) detail::ActivateForUser(to_activate);
    for (auto& delivery : deliveries) Deliver(delivery);
}

void InjectMouseWheel(int delta, POINT screen) {
    Delivery delivery;
    {
        auto& world = World();
        std::lock_guard lock(world.mutex);
        world.cursor = screen;
        Window* target = FindWindowLocked(world.focus);
        if (target && !IsEffectivelyEnabledLocked(*target)) target = nullptr;
        // A child window under the pointer inside the focus window (a drawing view in the
        // focused main window) is what the user scrolls: it takes the wheel first, and what it
        // leaves bubbles up to the focus window.
        Window* under = PointerTargetLocked(screen);
        // Climbs from the parent of the window under the pointer. If it meets the focus window,
        // the inner window becomes the target; if it reaches the top without doing so, the focus
        // window keeps the wheel.
        for (const Window* w = under ? FindWindowLocked(under->parent) : nullptr; target && w; w = FindWindowLocked(w->parent)) {
            if (w == target) {
                target = under;
                break;
            }
        }
        // Without an enabled focus window, the window under the pointer scrolls.
        if (!target) target = under;
        if (!target) return;
        // The high word is the signed delta, so -120 is stored as 0xFF88. Unlike the other mouse
        // messages, this one carries screen coordinates.
        WPARAM wparam = MAKEWPARAM(static_cast<int>(MouseKeyBits(world.async_keys)), delta);
        delivery = {target->queue,
                    InputMessage(target->handle, WM_MOUSEWHEEL, wparam, MAKELPARAM(screen.x, screen.y), screen)};
    }
    Deliver(delivery);
}

bool InjectKey(int virtual_key, bool down, UINT scan_code, bool extended) {
    return detail::InjectKeyInput(virtual_key, down, scan_code, extended, false);
}

}  // namespace velmora::win32

namespace velmora::win32::detail {

// Takes the mutex twice and calls the hooks in between without it, because a hook may call
// GetAsyncKeyState, which needs the same mutex. Returns false if a hook swallowed the key or no
// enabled window could take it.
bool InjectKeyInput(int virtual_key, bool down, UINT scan_code, bool extended, bool text_follows) {
    bool alt, control, was_down;
    {
        std::lock_guard lock(World().mutex);
        alt = Down(World().async_keys, VK_MENU);
        control = Down(World().async_keys, VK_CONTROL);
        // Read before ApplyKey changes it; it becomes the previous-state bit of lparam.
        was_down = Down(World().async_keys, virtual_key);
    }
    const bool is_alt_key = virtual_key == VK_MENU || virtual_key == VK_LMENU || virtual_key == VK_RMENU;
    // The press of Alt itself counts, though it is not yet recorded as down. With Control held as
    // well, the key is an ordinary one.
    const bool system = (alt || is_alt_key) && !control;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);

    KBDLLHOOKSTRUCT event;
    event.vkCode = static_cast<DWORD>(virtual_key);
    event.scanCode = scan_code;
    event.flags = (extended ? LLKHF_EXTENDED : 0) | (alt ? LLKHF_ALTDOWN : 0) | (down ? 0 : LLKHF_UP);
    event.time = GetTickCount();
    // A swallowed key changes neither async_keys nor a queue.
    if (CallKeyboardHooks(message, event)) return false;

    Delivery delivery;
    {
        auto& world = World();
        std::lock_guard lock(world.mutex);
        ApplyKey(world.async_keys, virtual_key, down);
        Window* target = FindWindowLocked(world.focus);
        // Keys fall back to the active window when nothing has the focus; characters and
        // compositions do not.
        if (!target) target = FindWindowLocked(world.active);
        if (!target || !IsEffectivelyEnabledLocked(*target)) return false;
        // Repeat count 1, scan code from bit 16, extended 24, Alt 29, previously down 30, release
        // 31. Scan code 1 gives 0x00010001 on the first press, 0x40010001 when repeated and
        // 0xC0010001 on release. The cast to DWORD below keeps the upper half of a 64-bit LPARAM
        // zero.
        LPARAM lparam = 1 | (static_cast<LPARAM>(scan_code & 0xFF) << 16) | (extended ? (1L << 24) : 0) |
                        (alt ? (1L << 29) : 0) | ((was_down || !down) ? (1L << 30) : 0) | (down ? 0 : (1L << 31));
        QueuedMessage queued = InputMessage(target->handle, message, static_cast<WPARAM>(virtual_key),
                                            static_cast<LPARAM>(static_cast<DWORD>(lparam)), world.cursor);
        queued.key = virtual_key;
        queued.key_down = down;
        queued.text_follows = text_follows;
        delivery = {target->queue, queued};
    }
    Deliver(delivery);
    return true;
}

}  // namespace velmora::win32::detail

namespace velmora::win32 {

// Posts the character alone: no hook runs and no key state changes. The 1 in lparam is the repeat
// count.
bool InjectChar(wchar_t character) {
    Delivery delivery;
    {
        auto& world = World();
        std::lock_guard lock(world.mutex);
        Window* target = FindWindowLocked(world.focus);
        if (!target || !IsEffectivelyEnabledLocked(*target)) return false;
        delivery = {target->queue,
                    InputMessage(target->handle, WM_CHAR, static_cast<WPARAM>(character), 1, world.cursor)};
    }
    Deliver(delivery);
    return true;
}

bool InjectComposition(const std::wstring& text, std::size_t caret) {
    Delivery delivery;
    {
        auto& world = World();
        std::lock_guard lock(world.mutex);
        Window* target = FindWindowLocked(world.focus);
        if (!target || !IsEffectivelyEnabledLocked(*target)) return false;
        // The message carries only flags; the text waits in the window. A second composition
        // before the first message is handled replaces it, so the window then finds the newer text
        // both times.
        target->composing = text;
        // Keeps the caret within the text: caret 9 in a text of 3 characters becomes 3, the
        // position after the last one.
        target->composing_caret = static_cast<LONG>(std::min(caret, text.size()));
        delivery = {target->queue, InputMessage(target->handle, WM_IME_COMPOSITION, 0,
                                                static_cast<LPARAM>(GCS_COMPSTR | GCS_CURSORPOS), world.cursor)};
    }
    Deliver(delivery);
    return true;
}

}  // namespace velmora::win32
