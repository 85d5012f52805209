#pragma once
// Windows Sockets names over POSIX sockets. A SOCKET is the descriptor; the overloads taking a
// SOCKET give the Windows forms of the calls (int lengths, char buffers, SO_RCVTIMEO and
// SO_SNDTIMEO as milliseconds in a DWORD, SO_EXCLUSIVEADDRUSE, which is what a Linux bind
// without SO_REUSEADDR does anyway). WSAGetLastError reads errno as a WSA code; a receive
// time-out reads WSAETIMEDOUT. select() is the POSIX one: pass the highest socket + 1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>

#include "platform/win32/kernel_types.h"

using SOCKET = UINT_PTR;
using u_long = unsigned long;
constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
constexpr int SOCKET_ERROR = -1;
constexpr int SO_EXCLUSIVEADDRUSE = ~SO_REUSEADDR;
constexpr int SD_RECEIVE = SHUT_RD;
constexpr int SD_SEND = SHUT_WR;
constexpr int SD_BOTH = SHUT_RDWR;

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;

struct WSADATA {
    WORD wVersion = 0;
    WORD wHighVersion = 0;
    unsigned short iMaxSockets = 0;
    unsigned short iMaxUdpDg = 0;
    char* lpVendorInfo = nullptr;
    char szDescription[257] = {};
    char szSystemStatus[129] = {};
};
using LPWSADATA = WSADATA*;

// Counts its users: each successful WSAStartup needs one WSACleanup; a WSACleanup without a
// start-up fails with WSANOTINITIALISED. Versions below 2.0 are refused.
int WSAStartup(WORD version, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

int closesocket(SOCKET socket);
int ioctlsocket(SOCKET socket, long command, u_long* argument);
int setsockopt(SOCKET socket, int level, int name, const char* value, int length);
int getsockopt(SOCKET socket, int level, int name, char* value, int* length);
int send(SOCKET socket, const char* data, int length, int flags);
int recv(SOCKET socket, char* buffer, int length, int flags);
// Lengths written as sizeof pick these rather than the POSIX calls.
inline int send(SOCKET socket, const char* data, std::size_t length, int flags) {
    return send(socket, data, static_cast<int>(length > 0x7FFFFFFF ? 0x7FFFFFFF : length), flags);
}
inline int recv(SOCKET socket, char* buffer, std::size_t length, int flags) {
    return recv(socket, buffer, static_cast<int>(length > 0x7FFFFFFF ? 0x7FFFFFFF : length), flags);
}
int connect(SOCKET socket, const sockaddr* address, int length);
int bind(SOCKET socket, const sockaddr* address, int length);
int listen(SOCKET socket, int backlog);
SOCKET accept(SOCKET socket, sockaddr* address, int* length);
int shutdown(SOCKET socket, int how);
int getsockname(SOCKET socket, sockaddr* address, int* length);
int getpeername(SOCKET socket, sockaddr* address, int* length);
