// Pictures of the active layout: rendered off screen, saved as image files and printed.

#include <algorithm>
#include <cmath>

#include "drawing/cad_data.h"
#include "foundation/path_parts.h"
#include "drawing/layout_extents.h"
#include "drawing/oda_mgr.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/gs/gs_modules.h"
#include "platform/drawingsdk/rx/rx_variant.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/print_dialog.h"
#include "foundation/image_file.h"

namespace {

constexpr int kFallbackWidth = 1920, kFallbackHeight = 1080;
constexpr uint32_t kPngType = 0x20474E50;

ExHostAppServices& HostOf(OdDbDatabase& database) {
    auto* services = dynamic_cast<ExHostAppServices*>(database.appServices());
    return services ? *services : g_OdaMgr;
}

// The print job of one page; an unfinished job is abandoned and its device context deleted.
class PrintJob {
public:
    explicit PrintJob(HDC dc) : dc_(dc) {}
    ~PrintJob() {
        if (started_) AbortDoc(dc_);
        DeleteDC(dc_);
    }
    bool Start(const wchar_t* name) {
        DOCINFOW info;
        info.lpszDocName = name;
        started_ = StartDocW(dc_, &info) > 0;
        return started_ && StartPage(dc_) > 0;
    }
    bool Finish() {
        const bool pageEnded = EndPage(dc_) > 0;
        started_ = false;
        if (!pageEnded) {
            AbortDoc(dc_);
            return false;
        }
        return EndDoc(dc_) > 0;
    }
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    bool started_ = false;
};

// Whether any view of the layout draws something: what the picture would show, whatever kind
// draws it, model space through the sheet's viewports included.
bool ShowsAnything(const OdGsDevice& device) {
    for (int i = 0; i < device.numViews(); ++i)
        if (device.viewAt(i)->showsAnything()) return true;
    return false;
}

struct GdiplusSession {
    GdiplusSession() { Gdiplus::GdiplusStartup(&token, &input, nullptr); }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(token); }
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
};

}  // namespace

std::shared_ptr<Gdiplus::Bitmap> CCadData::RenderToBitmap(SIZE size, uint32_t background, int framing) {
    try {
        OdGsDevicePtr bitmapDevice = HostOf(*database_).gsBitmapDevice(nullptr, nullptr, 0);
        OdGiContextForDbDatabasePtr context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
        context->setDatabase(database_.get());
        OdGsLayoutHelperPtr device = OdDbGsManager::setupActiveLayoutViews(bitmapDevice.get(), context.get());
        if (!ShowsAnything(*device))
            throw OdError(OdString(L"the drawing's current layout is empty: there is nothing to make a picture of"));

        SIZE image = size.cx >= 1 && size.cy >= 1 ? size : GetExtentsSize(kFallbackWidth, kFallbackHeight);
        // What draws without a box of its own (rays, construction lines, ...) gives no size.
        if (image.cx < 1 && image.cy < 1) image = SIZE{kFallbackWidth, kFallbackHeight};
        OdGsDCRect rect(OdGsDCPoint(0, image.cy), OdGsDCPoint(image.cx, 0));
        if (framing == 1) {
            device->onSize(rect);
            device->viewAt(0)->zoomExtents(OdGsView::kExtentsMargin);
        } else if (framing == 2) {
            // As high as asked, as wide as the drawing's proportions make it.
            const SIZE extents = GetExtentsSize(0, 0);
            if (extents.cy > 0) {
                const double width = double(image.cx) * extents.cx / extents.cy;
                rect.m_max.x = long(std::clamp(width, 1.0, 65535.0));
            }
            device->onSize(rect);
            const OdGeExtents3d box = ActiveLayoutExtents(database_.get());
            if (box.isValidExtents()) device->viewAt(0)->zoomExtents(box.minPoint(), box.maxPoint(), OdGsView::kExtentsMargin);
        }
        device->properties()->putAt(L"BitPerPixel", OdRxVariantValue::createObject(OdVariant(int32_t(24))).get());
        // lineweights as the drawing shows them: at their printed widths when its lineweight
        // display is on, every line thin when it is off
        context->setPlotGeneration(database_->header().getInt("$LWDISPLAY", 0) != 0);
        const ODCOLORREF paper = background & 0xFFFFFF;
        device->setBackgroundColor(paper);
        device->setLogicalPalette(odcmAcadPalette(paper), 256);
        device->onSize(rect);
        device->update();

        OdGiRasterImagePtr raster = OdGiRasterImage::cast(device->properties()->getAt(L"RasterImage").get());
        OdRxRasterServicesPtr services = g_OdaMgr.GetRasterServices();
        if (!services) throw OdError(eModuleNotFound, OdString(L"RxRasterServices"));
        OdMemoryStreamPtr png = OdMemoryStream::createNew(2048);
        if (!raster || !services->convertRasterImage(raster.get(), kPngType, png.get()))
            throw OdError(OdString(L"the picture of the drawing could not be made"));
        std::shared_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromMemory(png->data().data(), png->data().size()));
        if (!bitmap || !bitmap->surface()) throw OdError(OdString(L"the picture of the drawing could not be made"));
        return bitmap;
    } catch (const OdError& error) {
        errorText_ = error.description().c_str();
    }
    return {};
}

bool CCadData::SaveImage(const std::wstring& path, SIZE size, uint32_t background, int framing) {
    std::shared_ptr<Gdiplus::Bitmap> bitmap = RenderToBitmap(size, background, framing);
    if (!bitmap) return false;
    if (SaveImageToFile(bitmap.get(), path, 100)) return true;
    errorText_ = L"the picture could not be written to " + path;
    return false;
}

bool CCadData::Print(HWND owner, SIZE size, uint32_t background, int framing) {
    GdiplusSession gdiplus;
    PRINTDLGW dialog;
    dialog.hwndOwner = owner;
    dialog.Flags = PD_RETURNDC;
    dialog.nFromPage = dialog.nToPage = dialog.nMinPage = dialog.nMaxPage = 1;
    dialog.nCopies = 1;
    const std::wstring document = GetFileNamePart(requestedPath_, false);
    dialog.lpszDocName = document.c_str();
    // Only a failure leaves an error text: a cancelled dialog is no failure.
    errorText_.clear();
    if (PrintDlgW(&dialog) == 0 || dialog.hDC == nullptr) {
        if (CommDlgExtendedError() != 0) errorText_ = L"the print dialog could not be shown";
        return false;
    }

    PrintJob job(dialog.hDC);
    if (!job.Start(L"打印")) {
        errorText_ = L"the printer did not accept the document";
        return false;
    }
    std::shared_ptr<Gdiplus::Bitmap> image = RenderToBitmap(size, background, framing);
    if (!image) return false;
    // The printable area in the page unit of a printer's graphics, a hundredth of an inch.
    const int dpiX = std::max(1, GetDeviceCaps(job.dc(), LOGPIXELSX));
    const int dpiY = std::max(1, GetDeviceCaps(job.dc(), LOGPIXELSY));
    const int pageWidth = int(int64_t(GetDeviceCaps(job.dc(), HORZRES)) * 100 / dpiX);
    const int pageHeight = int(int64_t(GetDeviceCaps(job.dc(), VERTRES)) * 100 / dpiY);
    const double scale = std::min(double(pageWidth) / image->GetWidth(), double(pageHeight) / image->GetHeight());
    const int width = int(scale * image->GetWidth()), height = int(scale * image->GetHeight());
    {
        Gdiplus::Graphics graphics(job.dc());
        graphics.DrawImage(image.get(), (pageWidth - width) / 2, (pageHeight - height) / 2, width, height);
    }
    if (!job.Finish()) {
        errorText_ = L"the page could not be printed";
        return false;
    }
    return true;
}
