// The foundation's side of cross-process tests: the viewer's single-instance start-up, copy-data
// records and the partner-library loader, besides the window system's parts.

#include <string>
#include <vector>

#include "foundation/copy_data.h"
#include "foundation/desktop_utilities.h"
#include "foundation/dorvel_export_mgr.h"
#include "foundation/single_exe.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/testing/child_parts.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"
#include "testing/child_parts.h"

namespace {

using velmora::testing::Say;
using velmora::win32::Utf8ToWide;
using velmora::win32::WideToUtf8;
using Arguments = velmora::testing::ChildArguments;

// Serves the window of the first instance. The data is tried as an argument hand-over first, and
// only if it is not one is it read as a record. The result, 1 for accepted and 0 for a refused
// record, goes back to the sender as the reply to its message.
LRESULT InstanceWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        if (const auto arguments = ReceivedArgumentHandOver(data)) {
            std::string joined;
            // Arguments "a" and "b" are reported as "args a|b"; the bar is added only once joined
            // holds some text.
            for (const auto& argument : *arguments) joined += (joined.empty() ? "" : "|") + WideToUtf8(argument);
            Say("args " + joined);
            return 1;
        }
        const CopyDataRecord* record = ReceivedCopyDataRecord(data);
        Say(record ? "record " + std::to_string(record->code) : "record refused");
        return record ? 1 : 0;
    }
    // The quit message makes GetMessageW return 0, which ends the message loop in RunInstance.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

// The viewer's start-up as far as the single-instance guard goes: the first instance shows its
// main window; a later one hands its arguments over, or brings the first one up.
int RunInstance(const Arguments& args) {
    CSingleExe guard(L"ZUZUV_ODADEDADEVOVIV", L"VelmoraClass", L"VelmoraCAD看图");
    guard.SetFindTimeout(3000);
    // Activation is off for the first check, so that a later instance with arguments can go on to
    // hand them over instead of only bringing the window up.
    guard.SetActivateExisting(false);
    if (guard.IsFirstInstance()) {
        WNDCLASSEXW window_class;
        window_class.lpfnWndProc = InstanceWindowProc;
        window_class.lpszClassName = L"VelmoraClass";
        RegisterClassExW(&window_class);
        CreateWindowExW(0, L"VelmoraClass", L"VelmoraCAD看图", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                        nullptr, nullptr);
        // Said only after CreateWindowExW has returned, so whoever waits for this word does not
        // look for the window too early.
        Say("first");
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        return 0;
    }
    if (args.empty()) {
        // The second IsFirstInstance call is made for its effect, now with activation on; its
        // answer is not used.
        guard.SetActivateExisting(true);
        guard.IsFirstInstance();
        Say("activated");
        return 0;
    }
    std::vector<std::wstring> arguments;
    for (const auto& argument : args) arguments.push_back(Utf8ToWide(argument));
    // The first instance passes the guard before it creates its window, so a later one can get
    // here while there is no window yet and has to wait for it.
    HWND running = FindWindowWait(L"VelmoraClass", L"VelmoraCAD看图", 3000);
    Say(std::string("handed over ") + (SendArgumentHandOver(running, arguments) ? "1" : "0"));
    return 0;
}

// Sends the running instance a record that carries a pointer, as only a window of its own
// process may.
int SendRecord(const Arguments&) {
    static const wchar_t text[] = L"adStatus('1')";
    CopyDataRecord record;
    record.code = kCopyDataBottomBarScript;
    record.text = text;
    Say(std::string("sent ") + (SendCopyDataRecord(record, FindWindowNow(L"VelmoraClass", L""), 0) ? "1" : "0"));
    return 0;
}

int LoadDorvel(const Arguments& args) {
    // The folder and the message box responder are set before the manager exists, so both are in
    // force when it looks for the component. Without an argument, at(0) throws std::out_of_range.
    velmora::win32::SetProgramFolderForTesting(args.at(0));
    // Reports the text and caption and answers IDOK at once, so the run does not depend on someone
    // closing a dialog.
    velmora::win32::SetMessageBoxResponder([](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
        Say("box " + WideToUtf8(text) + " / " + WideToUtf8(caption));
        return IDOK;
    });
    CDorvelExportMgr manager;
    IDorvelComponent* first = manager.GetFirstComponent();
    Say(std::string("first ") + (first ? WideToUtf8(first->Name()) : "none"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::testing::ChildParts parts = velmora::win32::Win32ChildParts();
    parts.insert({
        {"instance", RunInstance},
        {"send-record", SendRecord},
        {"dorvel", LoadDorvel},
    });
    return velmora::testing::RunChildPart(parts, argc, argv);
}
