#include "foundation/splash_pipe.h"

#include <algorithm>

#include "foundation/wait_clock.h"
#include "platform/win32/file_api.h"
#include "platform/win32/named_pipe.h"

SplashGreeting WaitForSplashGreeting(HANDLE pipe, CChildProcess& child, DWORD waitMs) {
    char buffer[1024];
    long remaining = static_cast<long>(waitMs);
    for (;;) {
        DWORD exitCode = 0;
        if (child.Wait(false, exitCode)) return SplashGreeting::ChildEnded;
        if (remaining <= 0) {
            child.Terminate();
            return SplashGreeting::TimedOut;
        }
        DWORD peeked = 0;
        DWORD available = 0;
        if (PeekNamedPipe(pipe, buffer, sizeof buffer, &peeked, &available, nullptr) &&
            available == kSplashGreeting.size() && peeked == available &&
            std::string_view(buffer, peeked) == kSplashGreeting) {
            DWORD read = 0;
            ReadFile(pipe, buffer, sizeof buffer, &read, nullptr);
            return SplashGreeting::Received;
        }
        WaitSleep(kSplashPollMs);
        remaining -= static_cast<long>(kSplashPollMs);
    }
}

std::string SplashProgressLine(int percent) { return "progress:" + std::to_string(std::clamp(percent, 0, 100)) + "\n"; }

std::string SplashStateLine(std::string_view utf8Text) { return "state:" + std::string(utf8Text) + "\n"; }

std::string SplashExitLine() { return "exit:\n"; }

bool WriteSplashLine(HANDLE pipe, const std::string& line) {
    DWORD written = 0;
    return WriteFile(pipe, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
}
