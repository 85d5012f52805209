/*
 * Flags that callers OR together into one text format, which the layout cache reads for wrapping,
 * ellipsis and alignment.
 */
#pragma once
// Text drawing flags, with the values the kit's callers use.

#include "platform/win32/base_types.h"

namespace SOUI {

// Top and left are zero, so `&` cannot test for them; they hold when the other alignment bits are
// absent.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;

}  // namespace SOUI
