/*
 * Turns a system error code into a fixed English sentence from a built-in switch. FormatMessageW
 * looks the code up through TextOf, appends the line end, and hands the result out either in a
 * block it allocates or in the caller's buffer. Each failure returns 0 and leaves its reason in
 * the last error, so a caller has to read that before making another call that sets it.
 */
#include "platform/win32/format_message.h"

#include <cwchar>
#include <string>

#include "platform/win32/command_line.h"
#include "platform/win32/file_mapping.h"

namespace {

// Null means the code has no text here; FormatMessageW turns that into ERROR_MR_MID_NOT_FOUND. A
// new code needs only a new case, without a line end.
const wchar_t* TextOf(DWORD code) {
    switch (code) {
        case ERROR_SUCCESS: return L"The operation completed successfully.";
        case ERROR_INVALID_FUNCTION: return L"The function is not valid here.";
        case ERROR_FILE_NOT_FOUND: return L"The file was not found.";
        case ERROR_PATH_NOT_FOUND: return L"The folder of the path was not found.";
        case ERROR_ACCESS_DENIED: return L"Access is denied.";
        case ERROR_INVALID_HANDLE: return L"The handle is not valid.";
        case ERROR_NOT_ENOUGH_MEMORY: return L"There is not enough memory for this operation.";
        case ERROR_INVALID_DATA: return L"The data are not valid.";
        case ERROR_SHARING_VIOLATION: return L"The file is in use by another process.";
        case ERROR_HANDLE_EOF: return L"The end of the file has been reached.";
        case ERROR_NOT_SUPPORTED: return L"The request is not supported.";
        case ERROR_FILE_EXISTS: return L"The file exists already.";
        case ERROR_INVALID_PARAMETER: return L"A parameter is not valid.";
        case ERROR_BROKEN_PIPE: return L"The pipe has been ended.";
        case ERROR_DISK_FULL: return L"There is not enough space on the disk.";
        case ERROR_SEM_TIMEOUT: return L"The wait timed out.";
        case ERROR_INSUFFICIENT_BUFFER: return L"The buffer is too small.";
        case ERROR_INVALID_NAME: return L"The name is not valid.";
        case ERROR_NEGATIVE_SEEK: return L"The position would lie before the start of the file.";
        case ERROR_ALREADY_EXISTS: return L"The object exists already.";
        case ERROR_FILENAME_EXCED_RANGE: return L"The name is too long.";
        case ERROR_PIPE_BUSY: return L"All pipe instances are busy.";
        case ERROR_NO_DATA: return L"The pipe is being closed.";
        case ERROR_PIPE_NOT_CONNECTED: return L"No process is on the other end of the pipe.";
        case ERROR_MORE_DATA: return L"More data are available.";
        case ERROR_NO_MORE_ITEMS: return L"There are no more items.";
        case ERROR_PIPE_CONNECTED: return L"A process is on the other end of the pipe.";
        case ERROR_PIPE_LISTENING: return L"The pipe is waiting for a process to open its other end.";
        case ERROR_IO_PENDING: return L"The operation is in progress.";
        case ERROR_FILE_INVALID: return L"The file cannot be mapped: it is empty or has changed.";
        case ERROR_BADDB: return L"The registry file is corrupt.";
        case ERROR_KEY_DELETED: return L"The registry key has been deleted.";
        case ERROR_TIMEOUT: return L"The operation timed out.";
        default: return nullptr;
    }
}

}  // namespace

// The source, language and arguments are left unnamed because the texts exist in one language and
// hold no inserts.
DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD message_id, DWORD, LPWSTR buffer, DWORD size, va_list*) {
    // Without FORMAT_MESSAGE_FROM_SYSTEM there is no other source to search, so the call fails as
    // if the code were unknown.
    const wchar_t* text = (flags & FORMAT_MESSAGE_FROM_SYSTEM) ? TextOf(message_id) : nullptr;
    if (!text || !buffer) {
        // An unknown code takes precedence over a null buffer when both apply.
        SetLastError(text ? ERROR_INVALID_PARAMETER : ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    const std::wstring message = std::wstring(text) + L"\r\n";
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // LocalAlloc counts bytes, hence the factor; the extra character is the NUL. The caller
        // owns the block and releases it with LocalFree. The size argument plays no part on this
        // path.
        auto* copy = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, (message.size() + 1) * sizeof(wchar_t)));
        if (!copy) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::wmemcpy(copy, message.c_str(), message.size() + 1);
        *reinterpret_cast<LPWSTR*>(buffer) = copy;
        return static_cast<DWORD>(message.size());
    }
    // The NUL must fit as well: "Access is denied." has 17 characters, 19 with the line end, so
    // size must be at least 20 and the call returns 19. A shorter buffer is left untouched.
    if (message.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wmemcpy(buffer, message.c_str(), message.size() + 1);
    return static_cast<DWORD>(message.size());
}
