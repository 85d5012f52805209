#pragma once
// Named mutexes that tell processes of one user apart: a mutex exists while any handle to it is
// open, in this or another process, and vanishes when the last holder closes it or dies. Built on
// flock() of a file per name in the runtime folder; a file left by a crashed process holds no
// lock and so does not count.

#include "platform/win32/kernel_types.h"

// Returns a handle; GetLastError is ERROR_ALREADY_EXISTS when the mutex existed before.
// Initial ownership is accepted and not tracked: no caller waits on these mutexes.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCWSTR name);
