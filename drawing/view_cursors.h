#pragma once
// The cursors the drawing view shows, by name, as the UI kit's cursor loader gives them.

#include <string>

#include "platform/win32/cursor.h"

// "arrow" is the system arrow; "oda_drag_hold" and "oda_drag_release" are the closed and the
// open hand (32 × 32, hot spots (5, 1) and (6, 3)); any other name, the empty one included,
// has no cursor. Each is made once.
HCURSOR LoadViewCursor(const std::wstring& name);
