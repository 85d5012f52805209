// A viewer stand-in that crashes: it binds the account library and the crash catcher as the
// viewer's start does, registers the crash report, says "ready" and then writes through a null
// pointer. Message boxes are written to standard output ("box <caption>: <text>").

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/text_conversion.h"
#include "online/account_mgr.h"
#include "online/dump_catch.h"
#include "platform/win32/message_box.h"
#include "platform/win32/program_folder.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;  // <partner folder> <config path>
    velmora::win32::SetProgramFolderForTesting(argv[1]);
    velmora::win32::SetMessageBoxResponder([](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
        std::printf("box %s: %s\n", W2Utf8(caption).c_str(), W2Utf8(text).c_str());
        std::fflush(stdout);
        return IDOK;
    });
    CBLLAccountMgr::Instance().InitAppInfo({L"Velmora", Utf82W(argv[2]), L"235", L"001", L"262", L"K3y",
                                            L"https://127.0.0.1:9/", L"https://127.0.0.1:9/",
                                            L"https://127.0.0.1/CAD", L"262235205", L"K3y"});
    CTolvaneDll catcher;
    CBLLDumpCatchUpload report;
    if (!RegisterCrashObserver(catcher, report)) return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    *static_cast<volatile int*>(nullptr) = 1;
    return 0;
}
