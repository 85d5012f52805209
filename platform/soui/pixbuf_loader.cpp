/*
 * Feeds a whole picture file to a gdk-pixbuf loader and hands that loader back, or an error text.
 */
#include "platform/soui/pixbuf_loader.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/soui/attribute_text.h"

namespace SOUI {

GdkPixbufLoader* LoadPicture(const std::string& bytes, std::wstring& error) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GError* failure = nullptr;
    const bool written =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &failure) &&
        gdk_pixbuf_loader_close(loader, &failure);
    // Both steps can succeed without yielding an image; failure is then null and the fixed text is
    // used. The caller gets the loader's only reference.
    if (written && gdk_pixbuf_loader_get_animation(loader)) return loader;
    error = L"not a picture: " + FromUtf8(failure ? failure->message : "no image data");
    if (failure) g_error_free(failure);
    if (!written) gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    return nullptr;
}

}  // namespace SOUI
