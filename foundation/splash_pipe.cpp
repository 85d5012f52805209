#include "foundation/splash_pipe.h"

#include <algorithm>

#include "foundation/wait_clock.h"
#include "platform/win32/file_api.h"
#include "platform/win32/last_error.h"
#include "platform/win32/named_pipe.h"

SplashGreeting WaitForSplashGreeting(HANDLE pipe, CChildProcess& child, DWORD waitMs) {
    char buffer[1024];
    long remaining = static_cast<long>(waitMs);
    for (;;) {
        DWORD exitCode = 0;
        if (child.Wait(false, exitCode)) return SplashGreeting::ChildEnded;
        // Looked at once more when the time is up: the greeting may have come while the caller
        // was busy elsewhere.
        DWORD peeked = 0;
        DWORD available = 0;
        const bool peekedOk = PeekNamedPipe(pipe, buffer, sizeof buffer, &peeked, &available, nullptr);
        const bool nothingYet = peekedOk ? available == 0 : GetLastError() == ERROR_PIPE_LISTENING;
        if (peekedOk && available == kSplashGreeting.size() && peeked == available &&
            std::string_view(buffer, peeked) == kSplashGreeting) {
            DWORD read = 0;
            ReadFile(pipe, buffer, sizeof buffer, &read, nullptr);
            return SplashGreeting::Received;
        }
        if (remaining <= 0) {
            child.Terminate();
            return SplashGreeting::TimedOut;
        }
        // While nothing has come, the wait ends as soon as the first bytes do; a part of the
        // greeting already waiting, or a peer that has gone, leaves the plain poll.
        if (nothingYet) {
            remaining -= static_cast<long>(
                WaitSleepUnless(kSplashPollMs, [pipe](DWORD ms) { velmora::win32::WaitForPipeInput(pipe, ms); }));
        } else {
            WaitSleep(kSplashPollMs);
            remaining -= static_cast<long>(kSplashPollMs);
        }
    }
}

std::string SplashProgressLine(int percent) { return "progress:" + std::to_string(std::clamp(percent, 0, 100)) + "\n"; }

std::string SplashStateLine(std::string_view utf8Text) { return "state:" + std::string(utf8Text) + "\n"; }

std::string SplashExitLine() { return "exit:\n"; }

bool WriteSplashLine(HANDLE pipe, const std::string& line) {
    DWORD written = 0;
    return WriteFile(pipe, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
}
