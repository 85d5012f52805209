#pragma once
// Unnamed counting semaphores.

#include "platform/win32/kernel_types.h"

constexpr DWORD ERROR_TOO_MANY_POSTS = 298;

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count, LPCWSTR name);
// Fails with ERROR_TOO_MANY_POSTS when the count would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LONG* previous_count);
