/*
 * Runs a print job as a PDF: StartDocW opens a cairo PDF surface on a temporary path, the page
 * calls bracket the drawing, and EndDoc finishes the file and then spools it or moves it over the
 * target. Handles are checked against a set of live ones before they are read through. g_mutex
 * guards that set, the spooler name and the job counter, but not the fields of a device context,
 * so one handle belongs to one thread at a time. Ending, aborting and deleting share one cleanup.
 */
#include "platform/gdiplus/print_dc.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/gdiplus/device_context.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/kernel_types.h"
#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

extern char** environ;

namespace velmora::gdiplus {
namespace {

std::mutex g_mutex;
std::unordered_set<HDC> g_live;
std::string g_spooler = "lp";
int g_nextJob = 1;

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

int ToPixels(double mm, int dpi) { return int(std::lround(mm / kMmPerInch * dpi)); }
double ToPoints(double mm) { return mm / kMmPerInch * kPointsPerInch; }

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The context goes first, then finish writes the rest of the PDF before the surface is released.
// Cleared pointers make a second call harmless.
void CloseDocument(HDC__& dc) {
    if (dc.cr) cairo_destroy(dc.cr);
    dc.cr = nullptr;
    if (dc.document) {
        cairo_surface_finish(dc.document);
        cairo_surface_destroy(dc.document);
    }
    dc.document = nullptr;
    dc.pageOpen = false;
}

// Serves failure, abort and success alike: dropping an output that was not committed leaves the
// target alone, and a spool file is removed in either case. Does nothing on a device context
// without a job.
void DiscardDocument(HDC__& dc) {
    CloseDocument(dc);
    dc.output.reset();
    if (!dc.spoolPath.empty()) ::unlink(dc.spoolPath.c_str());
    dc.spoolPath.clear();
}

// Runs the spooler with an argument vector and waits for it; true when it exited with 0.
bool Spool(const HDC__& dc) {
    std::string program;
    {
        // Only the copy is made under the lock, so a slow spooler does not block other device
        // contexts.
        std::lock_guard lock(g_mutex);
        program = g_spooler;
    }
    std::vector<std::string> args{program};
    std::string printer = win32::WideToUtf8(dc.setup.printer);
    if (!printer.empty()) args.insert(args.end(), {"-d", printer});
    if (!dc.title.empty()) args.insert(args.end(), {"-t", dc.title});
    args.insert(args.end(), {"-n", std::to_string(std::max(1, dc.setup.copies)), dc.spoolPath});
    // The pointers go into the strings of args, which must not change from here on; the array ends
    // with a null pointer, as the call requires.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        ::OutputDebugStringW((L"print: cannot start the spooler " + win32::Utf8ToWide(program) + L"\n").c_str());
        return false;
    }
    int status = 0;
    // A signal may interrupt the wait, so EINTR tries again.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

HDC__* LookUpDC(HDC dc) {
    std::lock_guard lock(g_mutex);
    return g_live.count(dc) ? dc : nullptr;
}

HDC CreatePrinterDC(const PrinterSetup& setup) {
    // The negated comparisons also refuse NaN. The margins must leave some paper: on paper 210 mm
    // wide, 105 mm on both sides is already refused.
    if (!(setup.paperWidthMm > 0) || !(setup.paperHeightMm > 0) || setup.dpi <= 0 || setup.marginMm < 0 ||
        2 * setup.marginMm >= std::min(setup.paperWidthMm, setup.paperHeightMm)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* dc = new HDC__;
    dc->setup = setup;
    std::lock_guard lock(g_mutex);
    g_live.insert(dc);
    return dc;
}

std::string SetSpoolerProgram(std::string program) {
    std::lock_guard lock(g_mutex);
    std::swap(program, g_spooler);
    return program;
}

}  // namespace velmora::gdiplus

using velmora::gdiplus::LookUpDC;

int StartDocW(HDC handle, const DOCINFOW* info) {
    HDC__* dc = LookUpDC(handle);
    if (dc == nullptr || dc->document != nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    dc->title = info && info->lpszDocName ? velmora::win32::WideToUtf8(info->lpszDocName) : std::string();
    dc->targetPath = info && info->lpszOutput ? velmora::win32::WideToUtf8(info->lpszOutput)
                                              : velmora::win32::WideToUtf8(dc->setup.outputFile);
    std::string path;
    if (dc->targetPath.empty()) {
        std::string spool = velmora::gdiplus::TempFolder() + "velmora-print-XXXXXX";
        // mkstemp fills in the X's of the string and creates the file, which reserves the name
        // until cairo opens it by path.
        const int fd = ::mkstemp(spool.data());
        if (fd < 0) {
            SetLastError(errno == EACCES || errno == EROFS ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
            return SP_ERROR;
        }
        ::close(fd);
        path = dc->spoolPath = spool;
    } else {
        // A failed job leaves the target as it was.
        auto output = std::make_unique<velmora::win32::ReplacingFile>(dc->targetPath);
        if (!output->ok()) {
            const int error = output->error();
            SetLastError(error == EACCES || error == EROFS ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
            return SP_ERROR;
        }
        // Cairo writes here, and only Commit in EndDoc replaces the target.
        path = output->temporaryPath();
        dc->output = std::move(output);
    }
    dc->document = cairo_pdf_surface_create(path.c_str(), velmora::gdiplus::ToPoints(dc->setup.paperWidthMm),
                                            velmora::gdiplus::ToPoints(dc->setup.paperHeightMm));
    if (cairo_surface_status(dc->document) != CAIRO_STATUS_SUCCESS) {
        velmora::gdiplus::DiscardDocument(*dc);
        SetLastError(ERROR_CANTWRITE);
        return SP_ERROR;
    }
    if (!dc->title.empty()) cairo_pdf_surface_set_metadata(dc->document, CAIRO_PDF_METADATA_TITLE, dc->title.c_str());
    dc->cr = cairo_create(dc->document);
    dc->pages = 0;
    std::lock_guard lock(velmora::gdiplus::g_mutex);
    return velmora::gdiplus::g_nextJob++;
}

int StartPage(HDC handle) {
    HDC__* dc = LookUpDC(handle);
    if (dc == nullptr || dc->cr == nullptr || dc->pageOpen) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    // Device units are printer pixels from the corner of the printable area.
    cairo_save(dc->cr);
    // The margin is applied while the unit is still the point. After the scale one unit is 72 /
    // dpi points, 0.12 at 600 dpi, and the margin would shrink with it.
    double margin = velmora::gdiplus::ToPoints(dc->setup.marginMm);
    cairo_translate(dc->cr, margin, margin);
    double scale = velmora::gdiplus::kPointsPerInch / dc->setup.dpi;
    cairo_scale(dc->cr, scale, scale);
    dc->pageOpen = true;
    return 1;
}

int EndPage(HDC handle) {
    HDC__* dc = LookUpDC(handle);
    if (dc == nullptr || !dc->pageOpen) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    // Takes back the margin and scale of this page, so that the next StartPage begins from plain
    // points instead of adding to them.
    cairo_restore(dc->cr);
    cairo_show_page(dc->cr);
    dc->pageOpen = false;
    ++dc->pages;
    return 1;
}

int EndDoc(HDC handle) {
    HDC__* dc = LookUpDC(handle);
    if (dc == nullptr || dc->cr == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    if (dc->pageOpen) EndPage(handle);
    cairo_status_t status = cairo_status(dc->cr);
    cairo_surface_finish(dc->document);
    // Finishing writes the end of the PDF, so a write error may appear on the surface only now. It
    // has to be read before CloseDocument releases the surface.
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(dc->document);
    velmora::gdiplus::CloseDocument(*dc);
    // A document without pages fails even if cairo reports no error, and nothing is spooled or
    // replaced.
    bool done = status == CAIRO_STATUS_SUCCESS && dc->pages > 0;
    if (done && dc->targetPath.empty()) {
        done = velmora::gdiplus::Spool(*dc);
    } else if (done) {
        done = dc->output->Commit();
    }
    velmora::gdiplus::DiscardDocument(*dc);
    if (!done) {
        SetLastError(ERROR_CANTWRITE);
        return SP_ERROR;
    }
    return 1;
}

int AbortDoc(HDC handle) {
    HDC__* dc = LookUpDC(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    velmora::gdiplus::DiscardDocument(*dc);
    return 1;
}

BOOL DeleteDC(HDC handle) {
    {
        std::lock_guard lock(velmora::gdiplus::g_mutex);
        // Erasing is the test as well: of two calls with the same handle just one gets past it,
        // and the handle is read through only after that.
        if (velmora::gdiplus::g_live.erase(handle) == 0) return FALSE;
    }
    velmora::gdiplus::DiscardDocument(*handle);
    delete handle;
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index) {
    HDC__* dc = LookUpDC(handle);
    if (dc == nullptr) return 0;
    const auto& s = dc->setup;
    switch (index) {
        case HORZSIZE: return int(std::lround(s.paperWidthMm - 2 * s.marginMm));
        case VERTSIZE: return int(std::lround(s.paperHeightMm - 2 * s.marginMm));
        // Printable width: with 10 mm margins at 600 dpi, 190 mm give 4488 pixels.
        case HORZRES: return velmora::gdiplus::ToPixels(s.paperWidthMm - 2 * s.marginMm, s.dpi);
        case VERTRES: return velmora::gdiplus::ToPixels(s.paperHeightMm - 2 * s.marginMm, s.dpi);
        case LOGPIXELSX:
        case LOGPIXELSY: return s.dpi;
        case PHYSICALWIDTH: return velmora::gdiplus::ToPixels(s.paperWidthMm, s.dpi);
        case PHYSICALHEIGHT: return velmora::gdiplus::ToPixels(s.paperHeightMm, s.dpi);
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY: return velmora::gdiplus::ToPixels(s.marginMm, s.dpi);
        default: return 0;
    }
}
