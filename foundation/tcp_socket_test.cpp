/*
 * Tests TcpSocket over real loopback connections. The fixture listens on a port chosen by the
 * system and points the shared server address at it, so ConnectToServer reaches the test's own
 * listener; teardown puts the default address back. Client and server ends live on one thread,
 * which works because the system completes a connection before it is accepted and buffers the
 * short messages.
 */
#include "foundation/tcp_socket.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

class TcpSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TcpSocket::SocketStartup(), 0);
        // Port 0 lets the system pick a free port, which GetLocalAddress then reads back in
        // network byte order.
        TcpSocket::Listen(listener_, INADDR_LOOPBACK, 0, 1);
        ASSERT_TRUE(listener_.IsValid());
        sockaddr_in address{};
        ASSERT_TRUE(listener_.GetLocalAddress(address));
        TcpSocket::SetServerAddress("127.0.0.1", ntohs(address.sin_port));
    }
    void TearDown() override {
        listener_.Close();
        TcpSocket::SetServerAddress("127.0.0.1");
        TcpSocket::SocketCleanup();
    }
    void Connect(TcpSocket& client, TcpSocket& server) {
        TcpSocket::ConnectToServer(client);
        ASSERT_TRUE(client.IsValid());
        TcpSocket::AcceptWithin(listener_, server, 5000);
        ASSERT_TRUE(server.IsValid());
    }
    TcpSocket listener_;
};

TEST_F(TcpSocketTest, LoopbackSendAndReceive) {
    TcpSocket client, server;
    Connect(client, server);
    sockaddr_in peer{};
    ASSERT_TRUE(server.GetPeerAddress(peer));
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(client.SendAll("", 0), 0);
    const std::string line = "Open {FA8EABEE},x.dwg\r\n";
    EXPECT_EQ(client.SendAll(line.data(), static_cast<int>(line.size())), static_cast<int>(line.size()));
    char buffer[64] = {};
    EXPECT_EQ(server.RecvAll(buffer, static_cast<int>(line.size())), static_cast<int>(line.size()));
    // The zeroed 64-byte buffer is longer than the line, so the text is terminated although no
    // zero was sent.
    EXPECT_EQ(std::string(buffer), line);
    EXPECT_EQ(server.Send("0 7,131072,x\r\n", 14), 14);
    EXPECT_EQ(client.RecvExact(buffer, 14, 5000), 14);
    client.Close();
    server.Close();
}

TEST_F(TcpSocketTest, ReceiveTimeOutsAndAClosedPeer) {
    TcpSocket client, server;
    Connect(client, server);
    char buffer[16];
    ASSERT_EQ(client.Send("abcd", 4), 4);
    // The first wait brings four bytes and the second runs out after 50 ms; 4 is not 10, so the
    // result is 0. Those four are used up and do not count towards the next call.
    EXPECT_EQ(server.RecvExact(buffer, 10, 50), 0);  // four bytes, then nothing
    ASSERT_EQ(client.Send("efgh", 4), 4);
    // Ends the client's sending side only, so the client can still wait in Recv further down.
    client.Shutdown(SD_SEND);
    EXPECT_EQ(server.RecvExact(buffer, 10, 5000), -1);  // closed after four more
    EXPECT_EQ(server.SetRecvTimeout30s(), 0);
    const DWORD short_timeout = 30;
    // Set through the raw handle because the class itself offers just the 30-second limit.
    setsockopt(client.GetSocket(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&short_timeout),
               sizeof short_timeout);
    EXPECT_EQ(client.Recv(buffer, sizeof buffer), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    client.Close();
    server.Close();
}

TEST_F(TcpSocketTest, AcceptWithinGivesUpWithoutAClient) {
    TcpSocket none;
    const auto start = std::chrono::steady_clock::now();
    TcpSocket::AcceptWithin(listener_, none, 60);
    EXPECT_FALSE(none.IsValid());
    // Asks for 50 ms where 60 were given, to leave room for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST_F(TcpSocketTest, ConnectToAServerThatIsNotThereFails) {
    listener_.Close();
    TcpSocket client;
    TcpSocket::ConnectToServer(client);
    EXPECT_FALSE(client.IsValid());
}

TEST_F(TcpSocketTest, WaitsWorkOnDescriptorsBeyondTheSelectLimit) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const int high = FD_SETSIZE + 100;
    if (limit.rlim_cur <= static_cast<rlim_t>(high + 1)) {
        // Descriptor high + 1 is used below and numbers start at 0, so the limit must be at least
        // high + 2; the hard limit may still keep it lower.
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, high + 2);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    if (limit.rlim_cur <= static_cast<rlim_t>(high + 1)) GTEST_SKIP() << "descriptor limit too low";
    ASSERT_EQ(dup2(static_cast<int>(listener_.GetSocket()), high), high);
    TcpSocket highListener(static_cast<SOCKET>(high));
    TcpSocket client, accepted;
    TcpSocket::ConnectToServer(client);
    ASSERT_TRUE(client.IsValid());
    TcpSocket::AcceptWithin(highListener, accepted, 5000);
    ASSERT_TRUE(accepted.IsValid());
    ASSERT_EQ(dup2(static_cast<int>(accepted.GetSocket()), high + 1), high + 1);
    // The duplicate keeps the connection open, so closing the low number leaves the high one as
    // the server end.
    accepted.Close();
    TcpSocket highServer(static_cast<SOCKET>(high + 1));
    ASSERT_EQ(client.Send("abcd", 4), 4);
    char buffer[4];
    EXPECT_EQ(highServer.RecvExact(buffer, 4, 5000), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    highServer.Close();
    highListener.Close();
    client.Close();
}

}  // namespace
