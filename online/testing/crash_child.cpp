// A viewer stand-in that crashes: it binds the account library and the crash catcher as the
// viewer's start does, registers the crash report, says "ready" and then crashes: by writing
// through a null pointer, or with "in-state-lock" as its third argument on a thread that keeps
// changing the account library's state, so the crash comes while that thread holds the
// state's lock. Message boxes are written to standard output ("box <caption>: <text>"), or with
// "desktop-boxes" as its third argument shown on the desktop as the viewer shows them.

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "foundation/text_conversion.h"
#include "online/account_mgr.h"
#include "online/dump_catch.h"
#include "platform/win32/message_box.h"
#include "platform/win32/program_folder.h"

namespace {

[[noreturn]] void CrashInStateLock() {
    std::thread writer([] {
        IMorvaneUserInfo* user = CBLLAccountMgr::Instance().GetUserInfo();
        for (int i = 0;; ++i) user->SetUserId(i % 2 ? L"u1" : L"u2", true);  // each change is written to disk
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::pthread_kill(writer.native_handle(), SIGSEGV);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;  // <partner folder> <config path> [in-state-lock | desktop-boxes]
    const std::string mode = argc > 3 ? argv[3] : "";
    velmora::win32::SetProgramFolderForTesting(argv[1]);
    if (mode != "desktop-boxes") velmora::win32::SetMessageBoxResponder([](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
        std::printf("box %s: %s\n", W2Utf8(caption).c_str(), W2Utf8(text).c_str());
        std::fflush(stdout);
        return IDOK;
    });
    CBLLAccountMgr::Instance().InitAppInfo({L"Velmora", Utf82W(argv[2]), L"235", L"001", L"262", L"K3y",
                                            L"https://127.0.0.1:9/", L"https://127.0.0.1:9/",
                                            L"https://127.0.0.1/CAD", L"262235205", L"K3y"});
    CTolvaneDll catcher;
    CBLLDumpCatchUpload report;
    if (!RegisterCrashObserver(catcher, report)) {
        CBLLAccountMgr::Destroy();  // as the viewer's teardown does
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (mode == "in-state-lock") CrashInStateLock();
    *static_cast<volatile int*>(nullptr) = 1;
    return 0;
}
