#pragma once
// The print dialog of the common-dialog stand-in: answered by a responder (scripted in tests
// and headless runs), else by the desktop's print dialog when a display is present. The owner
// is disabled while it is up.

#include <functional>

#include "platform/gdiplus/print_dc.h"
#include "platform/win32/window_types.h"

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;

struct PRINTDLGW {
    DWORD lStructSize = sizeof(PRINTDLGW);
    HWND hwndOwner = nullptr;
    HANDLE hDevMode = nullptr;
    HANDLE hDevNames = nullptr;
    HDC hDC = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 0;
    HINSTANCE hInstance = nullptr;
    LPARAM lCustData = 0;
    void* lpfnPrintHook = nullptr;
    void* lpfnSetupHook = nullptr;
    LPCWSTR lpPrintTemplateName = nullptr;
    LPCWSTR lpSetupTemplateName = nullptr;
    HANDLE hPrintTemplate = nullptr;
    HANDLE hSetupTemplate = nullptr;
    // This stand-in's own: the document's name, which print to file offers as the file's.
    LPCWSTR lpszDocName = nullptr;
};
using LPPRINTDLGW = PRINTDLGW*;

// Nonzero when the user chose to print; with PD_RETURNDC the structure then holds a printer
// device context that the caller deletes. Zero when cancelled (CommDlgExtendedError 0) or failed.
BOOL PrintDlgW(LPPRINTDLGW dialog);
DWORD CommDlgExtendedError();

namespace velmora::gdiplus {

// The file print to file offers: the document's name as a PDF in the user's documents folder (in
// the home folder while that folder is missing), never in the program's working folder.
std::wstring DefaultPrintFile(const PRINTDLGW& request);

struct PrintDialogAnswer {
    bool print = false;  // false: cancelled
    PrinterSetup setup;
};
using PrintDialogResponder = std::function<PrintDialogAnswer(const PRINTDLGW& dialog)>;

// Installs the responder for the process and returns the previous one. Without one and without
// a display the dialog is cancelled: nothing is printed that nobody confirmed.
PrintDialogResponder SetPrintDialogResponder(PrintDialogResponder responder);

}  // namespace velmora::gdiplus
