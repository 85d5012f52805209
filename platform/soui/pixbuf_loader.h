#pragma once
// Pictures through gdk-pixbuf: the loader that has read a whole file.

#include <string>

typedef struct _GdkPixbufLoader GdkPixbufLoader;

namespace SOUI {

// The loader after it read `bytes` (free it with g_object_unref), or null with a message.
GdkPixbufLoader* LoadPicture(const std::string& bytes, std::wstring& error);

}  // namespace SOUI
