#include "platform/win32/winsock.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_startup_mutex;
int g_users = 0;

int Fd(SOCKET socket) { return static_cast<int>(socket); }

// A blocking socket's receive that ran into SO_RCVTIMEO reads as a time-out, as on Windows.
void MarkTimeout(SOCKET socket) {
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && !(::fcntl(Fd(socket), F_GETFL) & O_NONBLOCK)) errno = ETIMEDOUT;
}

int Result(int value) { return value < 0 ? SOCKET_ERROR : value; }

}  // namespace

int WSAStartup(WORD version, LPWSADATA data) {
    if ((version & 0xFF) < 2) return WSAVERNOTSUPPORTED;
    std::lock_guard lock(g_startup_mutex);
    ++g_users;
    if (data) {
        *data = WSADATA{};
        data->wVersion = 0x0202;
        data->wHighVersion = 0x0202;
        std::strcpy(data->szDescription, "POSIX sockets");
        std::strcpy(data->szSystemStatus, "Running");
    }
    return 0;
}

int WSACleanup() {
    std::lock_guard lock(g_startup_mutex);
    if (g_users == 0) {
        errno = 0;
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    --g_users;
    return 0;
}

namespace {
thread_local int t_forced_error = 0;
}

void WSASetLastError(int error) { t_forced_error = error; }

int WSAGetLastError() {
    if (t_forced_error) {
        const int error = t_forced_error;
        t_forced_error = 0;
        return error;
    }
    switch (errno) {
        case 0: return 0;
        case EINTR: return WSAEINTR;
        case EBADF: return WSAEBADF;
        case EACCES:
        case EPERM: return WSAEACCES;
        case EFAULT: return WSAEFAULT;
        case EINVAL: return WSAEINVAL;
        case EMFILE: return WSAEMFILE;
        case EAGAIN: return WSAEWOULDBLOCK;
        case EINPROGRESS: return WSAEINPROGRESS;
        case ENOTSOCK: return WSAENOTSOCK;
        case EMSGSIZE: return WSAEMSGSIZE;
        case EADDRINUSE: return WSAEADDRINUSE;
        case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
        case ENETUNREACH: return WSAENETUNREACH;
        case ECONNABORTED: return WSAECONNABORTED;
        case ECONNRESET:
        case EPIPE: return WSAECONNRESET;
        case ENOTCONN: return WSAENOTCONN;
        case ESHUTDOWN: return WSAESHUTDOWN;
        case ETIMEDOUT: return WSAETIMEDOUT;
        case ECONNREFUSED: return WSAECONNREFUSED;
        case EHOSTUNREACH: return WSAEHOSTUNREACH;
        default: return WSAEINVAL;
    }
}

int closesocket(SOCKET socket) { return Result(::close(Fd(socket))); }

int ioctlsocket(SOCKET socket, long command, u_long* argument) {
    if (!argument) {
        errno = EFAULT;
        return SOCKET_ERROR;
    }
    if (static_cast<unsigned long>(command) == FIONBIO) {
        const int flags = ::fcntl(Fd(socket), F_GETFL);
        if (flags < 0) return SOCKET_ERROR;
        return Result(::fcntl(Fd(socket), F_SETFL, *argument ? flags | O_NONBLOCK : flags & ~O_NONBLOCK));
    }
    int value = 0;
    if (::ioctl(Fd(socket), static_cast<unsigned long>(command), &value) != 0) return SOCKET_ERROR;
    *argument = static_cast<u_long>(value);
    return 0;
}

int setsockopt(SOCKET socket, int level, int name, const char* value, int length) {
    if (level == SOL_SOCKET && name == SO_EXCLUSIVEADDRUSE) return 0;
    if (level == SOL_SOCKET && (name == SO_RCVTIMEO || name == SO_SNDTIMEO) && length == sizeof(DWORD)) {
        DWORD milliseconds = 0;
        std::memcpy(&milliseconds, value, sizeof milliseconds);
        timeval time{static_cast<time_t>(milliseconds / 1000), static_cast<suseconds_t>((milliseconds % 1000) * 1000)};
        return Result(::setsockopt(Fd(socket), level, name, &time, sizeof time));
    }
    return Result(
        ::setsockopt(Fd(socket), level, name, static_cast<const void*>(value), static_cast<socklen_t>(length)));
}

int getsockopt(SOCKET socket, int level, int name, char* value, int* length) {
    if (!length) {
        errno = EFAULT;
        return SOCKET_ERROR;
    }
    if (level == SOL_SOCKET && (name == SO_RCVTIMEO || name == SO_SNDTIMEO) && *length == sizeof(DWORD)) {
        timeval time{};
        socklen_t size = sizeof time;
        if (::getsockopt(Fd(socket), level, name, &time, &size) != 0) return SOCKET_ERROR;
        const DWORD milliseconds = static_cast<DWORD>(time.tv_sec * 1000 + time.tv_usec / 1000);
        std::memcpy(value, &milliseconds, sizeof milliseconds);
        return 0;
    }
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getsockopt(Fd(socket), level, name, static_cast<void*>(value), &size) != 0) return SOCKET_ERROR;
    *length = static_cast<int>(size);
    return 0;
}

int send(SOCKET socket, const char* data, int length, int flags) {
    if (length < 0) {
        errno = EINVAL;
        return SOCKET_ERROR;
    }
    ssize_t sent;
    do {
        sent = ::send(Fd(socket), static_cast<const void*>(data), static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? SOCKET_ERROR : static_cast<int>(sent);
}

int recv(SOCKET socket, char* buffer, int length, int flags) {
    if (length < 0) {
        errno = EINVAL;
        return SOCKET_ERROR;
    }
    ssize_t received;
    do {
        received = ::recv(Fd(socket), static_cast<void*>(buffer), static_cast<size_t>(length), flags);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        MarkTimeout(socket);
        return SOCKET_ERROR;
    }
    return static_cast<int>(received);
}

int connect(SOCKET socket, const sockaddr* address, int length) {
    return Result(::connect(Fd(socket), address, static_cast<socklen_t>(length)));
}

int bind(SOCKET socket, const sockaddr* address, int length) {
    return Result(::bind(Fd(socket), address, static_cast<socklen_t>(length)));
}

int listen(SOCKET socket, int backlog) { return Result(::listen(Fd(socket), backlog)); }

SOCKET accept(SOCKET socket, sockaddr* address, int* length) {
    socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
    int fd;
    do {
        fd = ::accept4(Fd(socket), address, length ? &size : nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return INVALID_SOCKET;
    if (length) *length = static_cast<int>(size);
    return static_cast<SOCKET>(fd);
}

int shutdown(SOCKET socket, int how) { return Result(::shutdown(Fd(socket), how)); }

int getsockname(SOCKET socket, sockaddr* address, int* length) {
    socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
    if (::getsockname(Fd(socket), address, &size) != 0) return SOCKET_ERROR;
    if (length) *length = static_cast<int>(size);
    return 0;
}

int getpeername(SOCKET socket, sockaddr* address, int* length) {
    socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
    if (::getpeername(Fd(socket), address, &size) != 0) return SOCKET_ERROR;
    if (length) *length = static_cast<int>(size);
    return 0;
}
