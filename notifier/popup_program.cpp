#include "notifier/popup_program.h"

#include <unistd.h>

#include "notifier/main_dlg.h"
#include "notifier/popup_command_line.h"
#include "notifier/popup_names.h"
#include "notifier/popup_resources.h"
#include "platform/soui/application.h"
#include "platform/soui/message_loop.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/last_error.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/named_mutex.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace {

int NoUi(const std::wstring& why) {
    OutputDebugStringW((L"VelmoraServerTip: " + why + L"\n").c_str());
    return kExitNoUi;
}

// Closes the single-instance mutex when the program ends, however it ends.
struct MutexHandle {
    HANDLE handle = nullptr;
    ~MutexHandle() {
        if (handle) CloseHandle(handle);
    }
};

}  // namespace

int RunServerTip(int count, const wchar_t* const* arguments) {
    CPopupCommandLine& options = PopupCommandLine();
    options.Parse(count, arguments);
    const auto resourceFolder = options.GetOptionText(L"tr");
    if (!resourceFolder || !options.GetOptionText(L"exepath")) return kExitMissingOption;

    const std::string programFolder = velmora::win32::ProgramFolder();
    if (::chdir(programFolder.c_str()) != 0)
        OutputDebugStringW(L"VelmoraServerTip: the program folder is unreachable\n");

    SOUI::SApplication app(L"Cad通知服务");
    if (!AddPopupResources(app, *resourceFolder)) return NoUi(app.LastError());

    MutexHandle instance{CreateMutexW(
        nullptr, TRUE, PopupInstanceName(velmora::win32::Utf8ToWide(velmora::win32::ProgramPath())).c_str())};
    if (!instance.handle) {
        // no runtime folder to hold the lock in: that is a failure, not another popup
        OutputDebugStringW(L"VelmoraServerTip: the single-instance lock cannot be made\n");
        return kExitNoInstanceLock;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) return kExitAlreadyShown;

    CMainDlg popup;
    if (!popup.CreatePopup(GetActiveWindow())) return NoUi(app.LastError());
    popup.SetOnDestroyed([&app] { app.GetMsgLoop().Quit(0); });
    SendMessageW(popup.GetHwnd(), WM_INITDIALOG, 0, 0);
    return app.Run();
}
