#pragma once
// Texts for system error codes.

#include <cstdarg>

#include "platform/win32/kernel_types.h"

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

// FORMAT_MESSAGE_FROM_SYSTEM only. The text ends with "\r\n" as on Windows; with
// FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is an LPWSTR* that receives a LocalAlloc'd copy.
// Returns the characters written without the NUL, 0 on failure.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD message_id, DWORD language, LPWSTR buffer, DWORD size,
                     va_list* arguments);
