/*
 * Gives the host its graphics and raster modules by name and writes raster images as PNG, BMP or
 * JPEG. The graphics module makes bitmap devices and refuses window devices. PNG bytes come from
 * the image itself, while the other two formats go through a GdkPixbuf filled pixel by pixel.
 * odgsRegisterModules has to run before the host can load either module.
 */
#include "platform/drawingsdk/gs/gs_modules.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <mutex>

#include "platform/drawingsdk/gs/dimension_block.h"
#include "platform/drawingsdk/gs/gs_db_protocol.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModule, OdRxModule)
ODRX_NO_CONS_DEFINE_MEMBERS(OdRxRasterServices, OdRxModule)

OdGsDevicePtr OdGsModule::createDevice() {
    throw OdError(eNotApplicable, OdString(L"this program draws no windows: its graphics module makes pictures only"));
}

OdGsDevicePtr OdGsModule::createBitmapDevice() {
    return OdGsDevicePtr(OdRxObjectImpl<OdGsBitmapDevice>::createObject().get());
}

bool OdRxRasterServices::convertRasterImage(const OdGiRasterImage* image, std::uint32_t type,
                                            OdStreamBuf* stream) const {
    if (!image || !stream || image->pixelWidth() == 0 || image->pixelHeight() == 0) return false;
    if (type == kPNG) {
        auto png = image->toPng();
        if (png.empty()) return false;
        // an empty memory stream takes the bytes over instead of a copy of them
        if (OdSmartPtr<OdMemoryStream> memory = OdMemoryStream::cast(stream); memory && memory->length() == 0) {
            memory->data() = std::move(png);
            // Leaves the position behind the last byte, where writing the bytes would have left
            // it.
            memory->seek(0, OdDb::kSeekFromEnd);
            return true;
        }
        stream->putBytes(png.data(), std::uint32_t(png.size()));
        return true;
    }
    const char* format = type == kBMP ? "bmp" : type == kJPEG ? "jpeg" : nullptr;
    if (!format) return false;
    const int w = int(image->pixelWidth()), h = int(image->pixelHeight());
    // Three bytes per pixel without alpha, which is what the loop below fills.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    if (!pixbuf) return false;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The colour is 0xRRGGBB: 0xFF8000 becomes the bytes 255, 128, 0.
            const std::uint32_t c = image->pixel(unsigned(x), unsigned(y));
            // Rows are stepped by the stride, since GdkPixbuf may pad them beyond w * 3 bytes.
            guchar* p = pixels + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 3;
            p[0] = guchar(c >> 16);
            p[1] = guchar(c >> 8);
            p[2] = guchar(c);
        }
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    // The quality option belongs to the JPEG writer alone, so BMP is saved without options.
    const gboolean ok =
        type == kJPEG ? gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, &error, "quality", "100", nullptr)
                      : gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, &error, nullptr);
    g_object_unref(pixbuf);
    if (error) g_error_free(error);
    if (!ok || !buffer) return false;
    stream->putBytes(buffer, std::uint32_t(size));
    g_free(buffer);
    return true;
}

void odgsRegisterModules() {
    // Later and concurrent calls find the work done, so nothing is registered twice.
    static std::once_flag once;
    std::call_once(once, [] {
        odrxDynamicLinker()->registerModule(
            L"WinOpenGL.txv", [] { return OdRxModulePtr(OdRxObjectImpl<OdGsModule>::createObject().get()); });
        odrxDynamicLinker()->registerModule(L"RxRasterServices", [] {
            return OdRxModulePtr(OdRxObjectImpl<OdRxRasterServices>::createObject().get());
        });
        odgsRegisterDatabaseProtocol();
        odgsRegisterDimensionBlocks();
    });
}
