#pragma once
// Everything of the Windows stand-in, for code that wants the whole API at once.

#include "platform/win32/base_types.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/hook.h"
#include "platform/win32/input.h"
#include "platform/win32/last_error.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/tick_count.h"
#include "platform/win32/timer.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"
#include "platform/win32/window_types.h"
