// A splash program for the tests, speaking the splash pipe's protocol from the other end. Its
// "--resoure_dir" argument chooses how it behaves:
//   greet   greets with the five bytes, then logs every line it receives until "exit:"
//   split   the same, but sends the greeting in two writes of two and three bytes
//   long    sends seven bytes instead of five, then logs lines until it is ended
//   hang    greets, then neither reads nor exits
//   late    connects, then greets only once $TMPDIR/greet-now exists
//   silent  never greets
//   quit    exits at once
// Every line received goes into $TMPDIR/splash.log, after "waiting" once it has done what it
// does first.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win32/file_api.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/wide_text.h"

namespace {

std::string Option(int argc, char** argv, const std::string& name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) return argv[i + 1];
    }
    return {};
}

void Send(HANDLE pipe, const std::string& bytes) {
    DWORD written = 0;
    WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string behaviour = Option(argc, argv, "--resoure_dir");
    if (behaviour == "quit") return 0;
    const char* temp = std::getenv("TMPDIR");
    std::ofstream log(std::string(temp ? temp : "/tmp") + "/splash.log", std::ios::app);
    log << "pid " << Option(argc, argv, "--pid") << std::endl;
    const std::wstring pipeName = velmora::win32::Utf8ToWide(Option(argc, argv, "--pipename"));
    HANDLE pipe = CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        log << "no pipe" << std::endl;
        return 3;
    }
    if (behaviour == "silent") {
        log << "waiting" << std::endl;
        for (;;) ::pause();
    }
    if (behaviour == "late") {
        log << "connected" << std::endl;
        while (::access((std::string(temp ? temp : "/tmp") + "/greet-now").c_str(), F_OK) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (behaviour == "split") {
        Send(pipe, "RE");
        // Long enough for the viewer to look at the two bytes alone at least once.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Send(pipe, "ADY");
    } else {
        Send(pipe, behaviour == "long" ? "READY!!" : "READY");
    }
    log << "waiting" << std::endl;  // the greeting, if any, is on its way
    if (behaviour == "hang") {
        for (;;) ::pause();
    }
    std::string pending;
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        pending.append(buffer, read);
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            log << line << std::endl;
            if (line == "exit:") return 0;
        }
    }
    log << "pipe closed" << std::endl;
    return 0;
}
