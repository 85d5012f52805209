#pragma once
// Printer device contexts of the GDI stand-in: a print job is a PDF document drawn through
// cairo, handed to the print spooler (CUPS "lp") or written to a file when the job ends.

#include <string>

#include "platform/win32/base_types.h"

VELMORA_DECLARE_HANDLE(HDC);

constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

constexpr int SP_ERROR = -1;

struct DOCINFOW {
    int cbSize = sizeof(DOCINFOW);
    LPCWSTR lpszDocName = nullptr;
    LPCWSTR lpszOutput = nullptr;  // a file to print into instead of the printer
    LPCWSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};

// Each returns a value above 0 on success and SP_ERROR (last error set) on failure; EndDoc
// fails when the document could not be written or the spooler refused it.
int StartDocW(HDC dc, const DOCINFOW* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);

namespace velmora::gdiplus {

// What a printer device context is made for: paper and printable area in millimetres,
// resolution, destination.
struct PrinterSetup {
    std::wstring printer;     // empty: the default printer
    std::wstring outputFile;  // not empty: print to this file
    double paperWidthMm = 210.0;
    double paperHeightMm = 297.0;
    double marginMm = 0.0;  // on every side, outside the printable area
    int dpi = 600;
    int copies = 1;
};

HDC CreatePrinterDC(const PrinterSetup& setup);
// The program a finished job is handed to ("lp" from PATH by default), called with an argument
// vector, never through a shell. Returns the previous one; tests put a script of their own here.
std::string SetSpoolerProgram(std::string program);

}  // namespace velmora::gdiplus
