/*
 * Draws layouts of a drawing database onto a cairo PDF surface, one page each, and passes the
 * bytes to the caller's stream. All pages are resolved before the surface exists, so an unknown
 * layout name is reported with nothing written. Each page is then drawn by making its layout
 * current for a while, setting up a device in pixels at the requested resolution and scaling that
 * down to PDF points. Errors of cairo are collected after the last page, while errors of a page
 * stop the loop. The module at the end hands out the exporter and is registered with the dynamic
 * linker.
 */
#include "platform/drawingsdk/export/pdf_export.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/export/pdf_page_device.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/drawingsdk/gs/glyph_runs.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/rx/od_error.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdPdfExport, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdPdfExportModule, OdRxModule)

using TD_PDF_2D_EXPORT::PDFExportParams;

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
constexpr double kA4Width = 210.0, kA4Height = 297.0;

// The database is a plain pointer, so the export parameters have to keep it alive until the page
// is drawn.
struct Page {
    OdDbDatabase* database = nullptr;
    OdString layout;  // empty: the database's active layout
    OdGsPageParams paper;
};

// cairo is C code and an exception must not pass through it. A failure becomes a write error that
// stays in the surface's status, and exportPdf reports it as eFileWriteError.
cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<OdStreamBuf*>(closure)->putBytes(data, length);
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

// The paper a layout's own plot settings give, turned as it is plotted; A4 when it has none.
OdGsPageParams LayoutPaper(const OdDbLayout* layout) {
    OdGsPageParams paper(kA4Width, kA4Height);
    if (!layout) return paper;
    double w = 0, h = 0;
    layout->getPlotPaperSize(w, h);
    // Written as a negated test so that NaN is turned away too, along with zero, negative and
    // infinite sizes.
    if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return paper;
    const auto rotation = layout->plotRotation();
    // A quarter turn exchanges the sides: a sheet of 420 x 297 turned by 90 degrees is plotted on
    // 297 x 420. A half turn keeps the size.
    if (rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees) std::swap(w, h);
    paper.set(w, h);
    return paper;
}

// Returns either the standard palette or own after filling it, so the caller's array has to live
// as long as the result is used.
const ODCOLORREF* PaletteFor(PDFExportParams::ColorPolicy policy, ODCOLORREF background, ODCOLORREF (&own)[256]) {
    const ODCOLORREF* base = odcmAcadPalette(background);
    if (policy == PDFExportParams::kNoPolicy) return base;
    // The single ink has to stand out from the page: white on a dark background, black on a light
    // one.
    const ODCOLORREF ink = odcmIsDarkColor(background) ? ODRGB(255, 255, 255) : ODRGB(0, 0, 0);
    for (int i = 0; i < 256; ++i) {
        if (policy == PDFExportParams::kMono) {
            own[i] = ink;
        } else {
            const ODCOLORREF c = base[i];
            // The weights add up to 1, so the result stays within 0..255, and the added 0.5
            // rounds. Pure red gives 76.245 and ends as 76.
            const unsigned gray = unsigned(0.299 * ODGETRED(c) + 0.587 * ODGETGREEN(c) + 0.114 * ODGETBLUE(c) + 0.5);
            own[i] = ODRGB(gray, gray, gray);
        }
    }
    return own;
}

// Puts the layout's sheet (paper space) or its drawing onto the page's printable area.
void Frame(OdGsLayoutHelper& helper, const OdDbLayout* layout, bool fitToPage) {
    OdGsView* view = helper.viewAt(0);
    if (!view) return;
    // The sheet's own scale applies only to a paper space layout when fitting was not asked for.
    // Everything else, including a sheet without a usable size, falls through to the extents of
    // the drawing.
    if (!fitToPage && helper.isPaperSpace() && layout) {
        double w = 0, h = 0, left = 0, bottom = 0, right = 0, top = 0;
        layout->getPlotPaperSize(w, h);
        layout->getPlotPaperMargins(left, bottom, right, top);
        const auto rotation = layout->plotRotation();
        if (rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees) {
            std::swap(w, h);
            std::swap(left, bottom);
            std::swap(right, top);
        }
        // sheet units are millimetres unless the layout plots in inches
        const double unit = layout->plotPaperUnits() == OdDbPlotSettings::kInches ? 1.0 / kMmPerInch : 1.0;
        if (w > 0 && h > 0) {
            // The sheet's origin lies at the inner corner of its margins, so the paper itself
            // starts at negative coordinates. A 420 x 297 sheet with a left margin of 10 and a
            // bottom margin of 5 is shown from (-10, -5) to (410, 292).
            view->zoomExtents(OdGePoint3d(-left * unit, -bottom * unit, 0),
                              OdGePoint3d((w - left) * unit, (h - bottom) * unit, 0));
            return;
        }
    }
    view->zoomExtents(1.0);
}

class PdfExporter : public OdPdfExport {
public:
    OdResult exportPdf(PDFExportParams& params) override;

private:
    // Leaves the page open: exportPdf ends it after success and catches an OdError thrown on the
    // way.
    OdResult drawPage(cairo_t* cr, const Page& page, const PDFExportParams& params);
};

// Resolves what each page shows and on which paper. One name that is not found discards the pages
// collected so far and sets result, which the caller has to check before using the list.
std::vector<Page> GatherPages(const PDFExportParams& params, OdResult& result) {
    std::vector<Page> pages;
    result = eOk;
    auto paperAt = [&](std::size_t i, const OdDbLayout* layout) {
        const auto& list = params.pageParams();
        if (list.empty()) return LayoutPaper(layout);
        // The last entry serves all later pages: with a single entry, pages 0 and 1 both use index
        // 0. An entry without a positive width and height gives way to the layout's own paper.
        const OdGsPageParams& p = list[std::min(i, list.size() - 1)];
        return p.getPaperWidth() > 0 && p.getPaperHeight() > 0 ? p : LayoutPaper(layout);
    };
    if (params.layouts().empty()) {
        OdDbDatabase* db = params.database();
        OdSmartPtr<OdDbLayout> layout = OdDbLayout::cast(db->currentLayoutId().openObject().get());
        // The empty name tells drawPage to keep the layout that is already active.
        pages.push_back({db, OdString(), paperAt(0, layout.get())});
        return pages;
    }
    for (std::size_t i = 0; i < params.layouts().size(); ++i) {
        OdDbDatabase* db =
            i < params.databases().size() && params.databases()[i] ? params.databases()[i].get() : params.database();
        const OdString& name = params.layouts()[i];
        OdSmartPtr<OdDbLayout> layout = OdDbLayout::cast(db->findLayoutNamed(name).openObject().get());
        if (!layout) {
            result = eKeyNotFound;
            return {};
        }
        pages.push_back({db, name, paperAt(i, layout.get())});
    }
    return pages;
}

OdResult PdfExporter::exportPdf(PDFExportParams& params) {
    // The common database is required even if every layout brings its own.
    if (!params.output() || !params.database()) return eInvalidInput;
    OdResult result = eOk;
    std::vector<Page> pages = GatherPages(params, result);
    if (result != eOk) return result;
    if (pages.empty()) return eInvalidInput;

    // PDF user space has 72 points to the inch, so 210 mm become about 595.28 points.
    auto points = [](double mm) { return mm / kMmPerInch * kPointsPerInch; };
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(WriteToStream, params.output(), points(pages[0].paper.getPaperWidth()),
                                            points(pages[0].paper.getPaperHeight()));
    // texts stay text: searchable, selectable, with their fonts embedded
    odgsKeepTextsAsText(surface);
    const std::pair<cairo_pdf_metadata_t, const OdString*> texts[] = {
        {CAIRO_PDF_METADATA_TITLE, &params.title()},     {CAIRO_PDF_METADATA_AUTHOR, &params.author()},
        {CAIRO_PDF_METADATA_SUBJECT, &params.subject()}, {CAIRO_PDF_METADATA_KEYWORDS, &params.keywords()},
        {CAIRO_PDF_METADATA_CREATOR, &params.creator()},
    };
    for (const auto& [key, text] : texts)
        if (!text->isEmpty()) cairo_pdf_surface_set_metadata(surface, key, text->toUtf8().c_str());
    cairo_t* cr = cairo_create(surface);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        // The size has to be set before anything is drawn on the page, since cairo applies it to
        // the current page. For the first page it repeats the size given at creation.
        cairo_pdf_surface_set_size(surface, points(page.paper.getPaperWidth()), points(page.paper.getPaperHeight()));
        // Links count pages from 1, so the title at index 1 points to "page=2".
        if (i < params.pageTitles().size() && !params.pageTitles()[i].isEmpty())
            cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, params.pageTitles()[i].toUtf8().c_str(),
                                          ("page=" + std::to_string(i + 1)).c_str(), cairo_pdf_outline_flags_t(0));
        try {
            result = drawPage(cr, page, params);
        } catch (const OdError& error) {
            result = error.code();
        }
        // The surface is finished even after a failed page, so the stream may have received data
        // although an error is returned.
        if (result != eOk) break;
        cairo_show_page(cr);
    }
    // The status has to be read before the context is destroyed. Finishing then writes what is
    // still held back, so a stream error may show up only in the surface's status, which in turn
    // is read before the surface goes.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // A page's own error takes precedence over a write error.
    if (result != eOk) return result;
    return status == CAIRO_STATUS_SUCCESS ? eOk : eFileWriteError;
}

OdResult PdfExporter::drawPage(cairo_t* cr, const Page& page, const PDFExportParams& params) {
    OdDbDatabase* db = page.database;
    // The layout is made current only for drawing it; the database's own choice comes back.
    OdString previous;
    if (OdSmartPtr<OdDbLayout> current = OdDbLayout::cast(db->currentLayoutId().openObject().get()))
        previous = current->getLayoutName();
    // The destructor puts the former layout back on every way out, early returns and exceptions
    // included. It refers to previous, which is declared before it and therefore outlives it.
    struct Restore {
        OdDbDatabase* db;
        const OdString& name;
        bool change;
        ~Restore() {
            if (change && !name.isEmpty()) db->setCurrentLayout(name);
        }
    } restore{db, previous, !page.layout.isEmpty() && page.layout != previous};
    if (restore.change) db->setCurrentLayout(page.layout);
    // Opened again after the switch, so that Frame gets the layout actually being drawn.
    OdSmartPtr<OdDbLayout> layout = OdDbLayout::cast(db->currentLayoutId().openObject().get());

    // The limits keep the pixel grid usable for any setting: 0 is treated as 72.
    const double dpi = std::clamp<double>(params.getGeomDPI(), 72, 4800);
    const OdGsPageParams& paper = page.paper;
    auto pixels = [dpi](double mm) { return mm / kMmPerInch * dpi; };
    // Pixel edges of the printable area, with y counted down from the top of the paper. An A4
    // width at 600 dpi without margins runs from 0 to 4961.
    const long left = std::lround(pixels(paper.getLeftMargin()));
    const long top = std::lround(pixels(paper.getTopMargin()));
    const long right = std::lround(pixels(paper.getPaperWidth() - paper.getRightMargin()));
    const long bottom = std::lround(pixels(paper.getPaperHeight() - paper.getBottomMargin()));
    // Margins that use up the paper leave no area to draw on.
    if (right <= left || bottom <= top) return eInvalidInput;

    OdGsPdfPageDevicePtr device = OdRxObjectImpl<OdGsPdfPageDevice>::createObject();
    device->onSize(OdGsDCRect(left, right, bottom, top));
    device->setBackgroundColor(params.background());
    // PaletteFor may return this array, so it stays in scope until the update below is done.
    ODCOLORREF own[256];
    device->setLogicalPalette(PaletteFor(params.colorPolicy(), params.background(), own), 256);
    device->setLineweightDisplay(true);

    OdGiContextForDbDatabasePtr context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
    context->setDatabase(db);
    context->setPlotGeneration(true);
    OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(device.get(), context.get());
    // lineweights are millimetres on paper, whatever the page's resolution
    context->drawContext()->paintStyle()->pixelsPerMillimetre = dpi / kMmPerInch;
    Frame(*helper, layout.get(), (params.exportFlags() & PDFExportParams::kZoomToExtentsMode) != 0);

    cairo_save(cr);
    // the whole page in the background colour, margins included
    cairo_set_source_rgb(cr, ODGETRED(params.background()) / 255.0, ODGETGREEN(params.background()) / 255.0,
                         ODGETBLUE(params.background()) / 255.0);
    cairo_paint(cr);
    // From here on one unit is a device pixel. At 600 dpi the factor is 0.12, which brings 4961
    // pixels back to about 595.3 points.
    cairo_scale(cr, kPointsPerInch / dpi, kPointsPerInch / dpi);
    device->setTarget(cr);
    helper->update();
    // Detached again so that the device keeps no pointer to a context it does not own.
    device->setTarget(nullptr);
    cairo_restore(cr);
    return eOk;
}

}  // namespace

OdPdfExportPtr OdPdfExportModule::create() { return OdPdfExportPtr(OdRxObjectImpl<PdfExporter>::createObject().get()); }

void odPdfExportRegisterModule() {
    // Registration happens once per process, and concurrent first calls wait until it is done.
    static std::once_flag once;
    std::call_once(once, [] {
        odrxDynamicLinker()->registerModule(
            L"TD_PdfExport", [] { return OdRxModulePtr(OdRxObjectImpl<OdPdfExportModule>::createObject().get()); });
    });
}
