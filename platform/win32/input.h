#pragma once
// Pointer and key input. The Inject* functions turn an event into the messages Windows would
// generate for it and queue them on the receiving window's thread; tests and the display back
// end feed input through them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/window_constants.h"
#include "platform/win32/window_types.h"

SHORT GetKeyState(int virtual_key);
SHORT GetAsyncKeyState(int virtual_key);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
UINT GetDoubleClickTime();

namespace velmora::win32 {

enum class MouseButton { kLeft, kRight, kMiddle };

// Input goes to the capture window, else to the window under the point; disabled windows get none.
void InjectMouseMove(POINT screen);
// `input_ms` is when the press happened by the input source's own clock (a display server's event
// time): double clicks are told by the time between the presses themselves, however late they are
// handled. Without it the message clock's time of handling counts.
void InjectMouseButton(MouseButton button, bool down, POINT screen,
                       std::optional<std::uint64_t> input_ms = std::nullopt);
// Wheel input goes to the focus window, else to the window under the point.
void InjectMouseWheel(int delta, POINT screen);
// Key input passes the low-level keyboard hooks first (a hook may swallow it), then goes to the
// focus window, else the active window. False when nothing received it.
bool InjectKey(int virtual_key, bool down, UINT scan_code = 0, bool extended = false);
// Text input (for example from an input method) as WM_CHAR to the focus window.
bool InjectChar(wchar_t character);
// The text an input method is composing (empty: none) and its caret, kept in the focus window's
// input context and told to it as WM_IME_COMPOSITION, in order with the other input.
bool InjectComposition(const std::wstring& text, std::size_t caret);

}  // namespace velmora::win32
