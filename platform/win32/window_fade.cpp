#include "platform/win32/window_fade.h"

#include <algorithm>

#include "platform/win32/display_link.h"
#include "platform/win32/last_error.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/timer.h"
#include "platform/win32/window.h"
#include "platform/win32/window_store.h"

using namespace velmora::win32::detail;

namespace {

// A window timer of the window layer's own; the kit's timer ids are small numbers.
constexpr UINT_PTR kFadeTimer = 0x7FFFFADE;

// The share of the fade that has passed, as an alpha; true once the fade is over.
bool StepFade(HWND hwnd) {
    bool done = true;
    {
        std::lock_guard lock(World().mutex);
        Window* window = FindWindowLocked(hwnd);
        if (!window) return true;
        const std::uint64_t elapsed = velmora::win32::GetMessageClock()->NowMs() - window->fade_start_ms;
        const std::uint64_t alpha = window->fade_ms == 0 ? 255 : std::min<std::uint64_t>(255, elapsed * 255 / window->fade_ms);
        window->fade_alpha = static_cast<BYTE>(alpha);
        done = alpha == 255;
    }
    SyncDisplay(hwnd);
    return done;
}

void OnFadeTimer(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    if (StepFade(hwnd)) KillTimer(hwnd, id);
}

}  // namespace

BOOL AnimateWindow(HWND hwnd, DWORD time_ms, DWORD flags) {
    if ((flags & ~(AW_BLEND | AW_ACTIVATE)) != 0 || !(flags & AW_BLEND)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        std::lock_guard lock(World().mutex);
        Window* window = FindOwnWindowLocked(hwnd);
        if (!window) return FALSE;
        window->fade_alpha = 0;
        window->fade_start_ms = velmora::win32::GetMessageClock()->NowMs();
        window->fade_ms = time_ms;
    }
    SyncDisplay(hwnd);
    ShowWindow(hwnd, (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
    if (!StepFade(hwnd)) SetTimer(hwnd, kFadeTimer, USER_TIMER_MINIMUM, &OnFadeTimer);
    return TRUE;
}

namespace velmora::win32 {

BYTE WindowFadeAlpha(HWND hwnd) {
    std::lock_guard lock(World().mutex);
    const Window* window = FindWindowLocked(hwnd);
    return window ? window->fade_alpha : 255;
}

}  // namespace velmora::win32
