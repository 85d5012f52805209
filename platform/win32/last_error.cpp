/*
 * Keeps one last-error code per thread, starting at ERROR_SUCCESS.
 */
#include "platform/win32/last_error.h"

namespace {
thread_local DWORD t_last_error = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_last_error; }

void SetLastError(DWORD error) { t_last_error = error; }
