#include "platform/win32/named_pipe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/win32/event.h"
#include "platform/win32/file_api.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace {

using velmora::testing::ChildProcess;

constexpr DWORD kSplashOpenMode = FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE | WRITE_DAC | PIPE_ACCESS_DUPLEX;

HANDLE CreateSplashPipe(const wchar_t* name) {
    return CreateNamedPipeW(name, kSplashOpenMode, PIPE_REJECT_REMOTE_CLIENTS, 1, 10240, 10240, 0, nullptr);
}

// Polls the pipe the way a start-up would: exactly `length` bytes waiting within the time.
std::string WaitForGreeting(HANDLE pipe, std::size_t length, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        char buffer[64];
        DWORD peeked = 0;
        DWORD available = 0;
        if (PeekNamedPipe(pipe, buffer, sizeof buffer, &peeked, &available, nullptr) && available == length) {
            DWORD read = 0;
            ReadFile(pipe, buffer, sizeof buffer, &read, nullptr);
            return std::string(buffer, read);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

TEST(NamedPipeTest, GreetingAndLinesAcrossProcesses) {
    velmora::testing::TempEnvironment environment;
    HANDLE pipe = CreateSplashPipe(L"\\\\.\\pipe\\Velmora");
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(pipe, "x", 1, &written, nullptr));  // nobody there yet
    EXPECT_EQ(GetLastError(), ERROR_PIPE_LISTENING);

    ChildProcess splash({"pipe-client", "Velmora", "HELLO"});
    ASSERT_EQ(splash.ReadLine(), "connected");
    EXPECT_EQ(WaitForGreeting(pipe, 5, std::chrono::seconds(10)), "HELLO");
    for (const std::string line : {"progress:30\n", "state:加载中...\n", "exit:\n"}) {
        ASSERT_TRUE(WriteFile(pipe, line.data(), static_cast<DWORD>(line.size()), &written, nullptr));
        EXPECT_EQ(written, line.size());
    }
    EXPECT_EQ(splash.ReadLine(), "line progress:30");
    EXPECT_EQ(splash.ReadLine(), "line state:加载中...");
    EXPECT_EQ(splash.ReadLine(), "line exit:");
    CloseHandle(pipe);
    EXPECT_EQ(splash.ReadLine(), "closed " + std::to_string(ERROR_BROKEN_PIPE));
}

TEST(NamedPipeTest, SilentPeerTimesOutAndGoneOneIsBroken) {
    velmora::testing::TempEnvironment environment;
    HANDLE pipe = CreateSplashPipe(L"\\\\.\\pipe\\Quiet");
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    ChildProcess peer({"pipe-client", "Quiet"});
    ASSERT_EQ(peer.ReadLine(), "connected");
    EXPECT_EQ(WaitForGreeting(pipe, 5, std::chrono::milliseconds(200)), "");
    peer.Kill();
    peer.Wait();
    DWORD available = 1;
    EXPECT_FALSE(PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
    CloseHandle(pipe);
}

TEST(NamedPipeTest, InputWaitEndsWhenBytesComeOrThePeerGoes) {
    velmora::testing::TempEnvironment environment;
    HANDLE pipe = CreateSplashPipe(L"\\\\.\\pipe\\Wake");
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(velmora::win32::WaitForPipeInput(pipe, 0));  // no client yet
    ChildProcess peer({"pipe-client", "Wake", "HELLO"});
    ASSERT_TRUE(velmora::win32::WaitForPipeInput(pipe, 10000));  // takes the client, then its bytes
    EXPECT_EQ(WaitForGreeting(pipe, 5, std::chrono::seconds(10)), "HELLO");
    EXPECT_FALSE(velmora::win32::WaitForPipeInput(pipe, 0));  // all read, the peer still there
    peer.Kill();
    peer.Wait();
    EXPECT_TRUE(velmora::win32::WaitForPipeInput(pipe, 10000));  // a peer that went wakes the reader
    CloseHandle(pipe);
}

TEST(NamedPipeTest, OneLiveServerPerNameButLeftoversAreReplaced) {
    velmora::testing::TempEnvironment environment;
    HANDLE first = CreateSplashPipe(L"\\\\.\\pipe\\Single");
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateSplashPipe(L"\\\\.\\pipe\\Single"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(first);

    // A socket left by a crashed server: bound, never closed properly, nobody listening.
    const auto leftover = environment.runtimeDir() / "velmora/pipe/Single";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, leftover.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(leftover));

    HANDLE client =
        CreateFileW(L"\\\\.\\pipe\\Single", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(client, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE second = CreateSplashPipe(L"\\\\.\\pipe\\Single");
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    client = CreateFileW(L"\\\\.\\pipe\\Single", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    char byte = 0;
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(client, "!", 1, &done, nullptr));
    ASSERT_TRUE(ReadFile(second, &byte, 1, &done, nullptr));  // the server takes the first client
    EXPECT_EQ(byte, '!');
    HANDLE another = CreateFileW(L"\\\\.\\pipe\\Single", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(another, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
    CloseHandle(client);
    CloseHandle(second);
}

TEST(NamedPipeTest, OverlappedConnectWaitsOnTheEventWithATimeOut) {
    velmora::testing::TempEnvironment environment;
    HANDLE pipe = CreateSplashPipe(L"\\\\.\\pipe\\Overlapped");
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    OVERLAPPED overlapped;
    overlapped.hEvent = event;
    EXPECT_FALSE(ConnectNamedPipe(pipe, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_EQ(WaitForSingleObject(event, 30), WAIT_TIMEOUT);

    EXPECT_TRUE(WaitNamedPipeW(L"\\\\.\\pipe\\Overlapped", 1000));
    HANDLE client =
        CreateFileW(L"\\\\.\\pipe\\Overlapped", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(ConnectNamedPipe(pipe, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
    EXPECT_FALSE(WaitNamedPipeW(L"\\\\.\\pipe\\Overlapped", 20));
    EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
    CloseHandle(client);
    CloseHandle(event);
    CloseHandle(pipe);
    EXPECT_FALSE(WaitNamedPipeW(L"\\\\.\\pipe\\Overlapped", 20));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
