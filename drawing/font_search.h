#pragma once
// The host's search for font files that the kernel's own search cannot find: the viewer's font
// folders, each with the name's own extension and then the usual font extensions, and a
// fallback font when nothing is found.

#include <functional>
#include <string>
#include <vector>

#include "platform/drawingsdk/rx/od_string.h"

// The name's own extension (with its dot) first when it has one, then ".ttf", ".ttc", ".otf",
// ".shx", ".TTF", ".TTC", ".OTF", ".SHX".
std::vector<std::wstring> GetFontExtensions(const std::wstring& fileName);
// The program's "Fonts/" folder, then "VuZovUrar_Fonts/" under the common application data.
std::vector<std::wstring> GetFontFolders();
// The program's "Fonts/AllInOneBig.shx", answered when a font is found nowhere.
std::wstring GetFallbackFontPath();

// Asks the kernel's search (ask) for each folder and extension: first the bare stem with the
// extension, then the folder's path of it; the first answer wins, else the fallback.
OdString FindFontInFolders(const OdString& fileName, const std::vector<std::wstring>& folders,
                           const std::wstring& fallback, const std::function<OdString(const OdString&)>& ask);
