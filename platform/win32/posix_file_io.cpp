/*
 * Repeats write and read until the request is done, because one call may move fewer bytes than
 * asked, and starts a call again when a signal interrupts it.
 */
#include "platform/win32/posix_file_io.h"

#include <cerrno>
#include <unistd.h>

bool WriteAllBytes(int fd, const void* data, std::size_t length) {
    const char* next = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t written = write(fd, next, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After 3 of 10 bytes the next call starts at byte 3 with 7 left.
        next += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

long long ReadAllBytes(int fd, void* data, std::size_t length) {
    char* next = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = read(fd, next + done, length - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // End of file: the shorter count is returned, not an error.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}
