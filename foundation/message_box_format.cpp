/*
 * Formats the number, shows it with the system-modal flag added to the caller's style, and returns
 * the box's result.
 */
#include "foundation/message_box_format.h"

#include "foundation/format.h"
#include "platform/win32/message_box.h"

int MessageBoxFormat(HWND owner, const wchar_t* format, const wchar_t* caption, UINT style, uint32_t value) {
    return MessageBoxW(owner, FormatWString(format, value).c_str(), caption, style | MB_SYSTEMMODAL);
}
