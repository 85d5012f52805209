#pragma once
// A thin object over one IPv4 stream socket with the Windows Sockets names.

#include <cstdint>
#include <string>

#include "platform/win32/winsock.h"

class TcpSocket {
public:
    TcpSocket() = default;
    explicit TcpSocket(SOCKET socket) : socket_(socket) {}

    static int SocketStartup();
    static int SocketCleanup();
    // The conversion server ConnectToServer reaches: an IPv4 address from the configuration
    // (127.0.0.1 until set) and port 8091.
    static void SetServerAddress(const std::string& ipv4, std::uint16_t port = 8091);

    static void ConnectToServer(TcpSocket& out);
    // Address and port in host byte order; SO_EXCLUSIVEADDRUSE set.
    static void Listen(TcpSocket& out, std::uint32_t address, std::uint16_t port, int backlog);
    static void Accept(const TcpSocket& listening, TcpSocket& out);
    // Waits at most the time for a client; out stays invalid when none came.
    static void AcceptWithin(const TcpSocket& listening, TcpSocket& out, DWORD milliseconds);

    int Recv(char* buffer, int size);
    int RecvAll(char* buffer, int size);
    // length when all arrived, 0 when the time-out came first, -1 on failure or a closed peer.
    int RecvExact(char* buffer, int length, DWORD milliseconds);
    int Send(const char* data, int length);
    // The count of the last send, -1 as soon as one fails, 0 for nothing to send.
    int SendAll(const char* data, int length);
    int SetRecvTimeout30s();
    bool Shutdown(int how);
    bool Close();
    bool IsValid() const { return socket_ != INVALID_SOCKET; }
    bool GetLocalAddress(sockaddr_in& address) const;
    bool GetPeerAddress(sockaddr_in& address) const;
    SOCKET GetSocket() const { return socket_; }

private:
    SOCKET socket_ = INVALID_SOCKET;
};
