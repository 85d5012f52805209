#include "platform/win32/winsock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

TEST(WinsockTest, StartupIsCounted) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(0x0202, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0202);
    ASSERT_EQ(WSAStartup(0x0202, &data), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSAStartup(0x0101, &data), WSAVERNOTSUPPORTED);
}

TEST(WinsockTest, LoopbackExchangeAndReceiveTimeOut) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(0x0202, &data), 0);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(listener, INVALID_SOCKET);
    const int exclusive = 1;
    ASSERT_EQ(setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                         sizeof exclusive),
              0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    int length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    SOCKET server = accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);
    ASSERT_EQ(send(client, "Open {X},a.dwg\r\n", 16, 0), 16);
    char buffer[32] = {};
    ASSERT_EQ(recv(server, buffer, 16, MSG_WAITALL), 16);
    EXPECT_STREQ(buffer, "Open {X},a.dwg\r\n");
    u_long waiting = 1;
    ASSERT_EQ(ioctlsocket(server, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0u);

    const DWORD timeout = 50;
    ASSERT_EQ(setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout), 0);
    DWORD read_back = 0;
    int size = sizeof read_back;
    ASSERT_EQ(getsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&read_back), &size), 0);
    EXPECT_NEAR(read_back, 50.0, 10.0);  // the kernel keeps it in its own ticks
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));

    closesocket(server);
    EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), 0);  // orderly close
    closesocket(client);
    closesocket(listener);
    WSACleanup();
}

}  // namespace
