#pragma once
// Inside the GDI+ stand-in: what a printer device context is, for the graphics drawn on it.

#include <memory>
#include <string>

#include "platform/gdiplus/print_dc.h"
#include "platform/win32/file_replace.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

struct HDC__ {
    velmora::gdiplus::PrinterSetup setup;
    cairo_surface_t* document = nullptr;
    cairo_t* cr = nullptr;   // set while a document is open; device pixels while a page is open
    std::string targetPath;  // empty: spooled to the printer
    std::unique_ptr<velmora::win32::ReplacingFile> output;  // replaces the target once the job ends
    std::string spoolPath;                                  // the document handed to the spooler
    std::string title;
    bool pageOpen = false;
    int pages = 0;
};

namespace velmora::gdiplus {

// The live device context of a handle, or null for an unknown or deleted one.
HDC__* LookUpDC(HDC dc);

}  // namespace velmora::gdiplus
