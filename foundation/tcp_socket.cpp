/*
 * Wraps IPv4 stream sockets behind Winsock-style calls. The functions that open or accept a socket
 * report failure through an invalid handle in their out argument, while the transfer functions
 * return counts or -1. Connections go to one process-wide server address, which is guarded by a
 * mutex and read anew for each connect. No destructor closes the handle, so whoever holds the
 * object must call Close.
 */
#include "foundation/tcp_socket.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace {

std::mutex g_server_mutex;
std::string g_server_address = "127.0.0.1";
std::uint16_t g_server_port = 8091;

// Waits for one socket to be readable: 1 when it is (a closed peer included, which the read
// then reports), 0 after the time-out, -1 on failure. poll has no limit on descriptor numbers.
int WaitReadable(SOCKET socket, DWORD milliseconds) {
    pollfd entry{static_cast<int>(socket), POLLIN, 0};
    // Clamped because a larger DWORD would turn negative in the cast, and poll takes a negative
    // time-out as no limit.
    const int result = poll(&entry, 1, static_cast<int>(std::min<DWORD>(milliseconds, INT_MAX)));
    if (result <= 0) return result;
    // poll counts a descriptor that is not open as ready and flags it with POLLNVAL, so a positive
    // result alone does not mean readable.
    return (entry.revents & POLLNVAL) ? -1 : 1;
}

}  // namespace

int TcpSocket::SocketStartup() {
    WSADATA data;
    return WSAStartup(0x0202, &data);
}

int TcpSocket::SocketCleanup() { return WSACleanup(); }

void TcpSocket::SetServerAddress(const std::string& ipv4, std::uint16_t port) {
    std::lock_guard lock(g_server_mutex);
    g_server_address = ipv4;
    g_server_port = port;
}

void TcpSocket::ConnectToServer(TcpSocket& out) {
    out.socket_ = INVALID_SOCKET;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    {
        std::lock_guard lock(g_server_mutex);
        address.sin_port = htons(g_server_port);
        // Accepts dotted IPv4 text only; a host name fails here, before a socket exists that would
        // need closing.
        if (inet_pton(AF_INET, g_server_address.c_str(), &address.sin_addr) != 1) return;
    }
    const SOCKET socket = static_cast<SOCKET>(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket == INVALID_SOCKET) return;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(socket);
        return;
    }
    out.socket_ = socket;
}

void TcpSocket::Listen(TcpSocket& out, std::uint32_t ipv4, std::uint16_t port, int backlog) {
    out.socket_ = INVALID_SOCKET;
    const SOCKET socket = static_cast<SOCKET>(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket == INVALID_SOCKET) return;
    const int exclusive = 1;
    setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(ipv4);
    address.sin_port = htons(port);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(socket, backlog) != 0) {
        closesocket(socket);
        return;
    }
    out.socket_ = socket;
}

void TcpSocket::Accept(const TcpSocket& listening, TcpSocket& out) {
    sockaddr_in address{};
    int length = sizeof address;
    out.socket_ = accept(listening.socket_, reinterpret_cast<sockaddr*>(&address), &length);
}

void TcpSocket::AcceptWithin(const TcpSocket& listening, TcpSocket& out, DWORD milliseconds) {
    out.socket_ = INVALID_SOCKET;
    if (WaitReadable(listening.socket_, milliseconds) == 1) Accept(listening, out);
}

int TcpSocket::Recv(char* buffer, int size) { return recv(socket_, buffer, size, 0); }

int TcpSocket::RecvAll(char* buffer, int size) { return recv(socket_, buffer, size, MSG_WAITALL); }

// The time-out applies to each wait, not to the whole call: with a limit of 50 ms, ten bytes
// arriving singly every 40 ms are still received, after about 400 ms.
int TcpSocket::RecvExact(char* buffer, int length, DWORD milliseconds) {
    int received = 0;
    while (received < length) {
        const int ready = WaitReadable(socket_, milliseconds);
        if (ready < 0) return -1;
        if (ready == 0) break;
        u_long waiting = 0;
        // Readable with no bytes waiting is how an orderly close by the peer shows up.
        if (ioctlsocket(socket_, FIONREAD, &waiting) != 0 || waiting == 0) return -1;  // closed by the peer
        // Asks for no more than has arrived, so recv does not block beyond the time-out, and no
        // more than is missing, so bytes of the next message stay in the socket.
        const int part =
            recv(socket_, buffer + received, static_cast<int>(std::min<u_long>(waiting, length - received)), 0);
        if (part <= 0) return -1;
        received += part;
    }
    // On a time-out the bytes received so far have already left the socket; they are in buffer,
    // but the 0 does not tell how many.
    return received == length ? length : 0;
}

int TcpSocket::Send(const char* data, int length) { return send(socket_, data, length, 0); }

int TcpSocket::SendAll(const char* data, int length) {
    int sent = 0;
    int last = 0;
    while (sent < length) {
        last = send(socket_, data + sent, length - sent, 0);
        if (last < 0) return -1;
        sent += last;
    }
    // When ten bytes go out as six and four this returns 4, so callers should test for a negative
    // result and not compare with length.
    return last;
}

int TcpSocket::SetRecvTimeout30s() {
    const DWORD timeout = 30000;
    return setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
}

bool TcpSocket::Shutdown(int how) { return shutdown(socket_, how) == 0; }

bool TcpSocket::Close() {
    const bool closed = closesocket(socket_) == 0;
    // Cleared even when closesocket fails, so IsValid turns false and a repeated Close cannot hit
    // a descriptor number that has since been reused.
    socket_ = INVALID_SOCKET;
    return closed;
}

bool TcpSocket::GetLocalAddress(sockaddr_in& address) const {
    int length = sizeof address;
    return getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
}

bool TcpSocket::GetPeerAddress(sockaddr_in& address) const {
    int length = sizeof address;
    return getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
}
