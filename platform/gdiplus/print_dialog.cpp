/*
 * Answers a print request by asking the installed responder or, without one, the desktop's dialog,
 * and turns the answer into fields of the caller's structure and, on request, a printer device
 * context. The responder is shared by the process under g_mutex, while the error code belongs to
 * the calling thread. DefaultPrintFile works apart from this and only builds a path.
 */
#include "platform/gdiplus/print_dialog.h"

#include <filesystem>
#include <mutex>

#include "platform/gdiplus/display/gtk_print_dialog.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/dialog_seam.h"
#include "platform/win32/shell_folders.h"
#include "platform/win32/wide_text.h"

namespace velmora::gdiplus {
namespace {

std::mutex g_mutex;
PrintDialogResponder g_responder;
thread_local DWORD g_lastError = 0;

}  // namespace

PrintDialogResponder SetPrintDialogResponder(PrintDialogResponder responder) {
    std::lock_guard lock(g_mutex);
    std::swap(responder, g_responder);
    return responder;
}

std::wstring DefaultPrintFile(const PRINTDLGW& request) {
    wchar_t folder[MAX_PATH] = {};
    std::wstring where;
    for (const int csidl : {CSIDL_PERSONAL, CSIDL_PROFILE}) {
        if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder)) &&
            std::filesystem::is_directory(velmora::win32::WideToUtf8(folder))) {
            where = folder;
            break;
        }
    }
    const std::wstring name = request.lpszDocName && *request.lpszDocName ? request.lpszDocName : L"output";
    return where + L"/" + name + L".pdf";
}

}  // namespace velmora::gdiplus

BOOL PrintDlgW(LPPRINTDLGW dialog) {
    using namespace velmora::gdiplus;
    // Cleared first, so that FALSE with code 0 means the user cancelled.
    g_lastError = 0;
    if (dialog == nullptr || dialog->lStructSize != sizeof(PRINTDLGW)) {
        g_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    PrintDialogResponder responder;
    {
        // Copied out so that the lock is not held while the responder runs, which may itself
        // install another one.
        std::lock_guard lock(g_mutex);
        responder = g_responder;
    }
    PrintDialogAnswer answer;
    {
        // Lives only in this block, so the owner is enabled again before the answer is handled.
        const velmora::win32::detail::DisabledOwner modal(dialog->hwndOwner);
        if (responder) {
            answer = responder(*dialog);
        } else if (auto chosen = detail::RunDesktopPrintDialog(*dialog)) {
            answer = std::move(*chosen);
        } else {
            OutputDebugStringW(L"print dialog: no responder and no desktop, cancelled\n");
        }
    }
    if (!answer.print) return FALSE;
    // A count of 0 or less is reported as 1.
    dialog->nCopies = WORD(std::max(1, answer.setup.copies));
    if (!answer.setup.outputFile.empty()) dialog->Flags |= PD_PRINTTOFILE;
    if (dialog->Flags & PD_RETURNDC) {
        dialog->hDC = CreatePrinterDC(answer.setup);
        if (dialog->hDC == nullptr) {
            g_lastError = CDERR_INITIALIZATION;
            return FALSE;
        }
    }
    return TRUE;
}

DWORD CommDlgExtendedError() { return velmora::gdiplus::g_lastError; }
