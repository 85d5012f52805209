#pragma once
// Small file-system chores of the pages: clearing the picture converter's leftovers, and
// copying a path into a fixed buffer of the platform's path length.

#include <string>

#include "platform/win32/base_types.h"

// Deletes the files (not folders) of the folder whose names start with "magick-" (case counts);
// the number deleted.
int DeleteMagickTempFiles(const std::wstring& folder);
// Copies the path into a buffer of MAX_PATH characters; false (and an empty buffer) when it
// does not fit with its terminator or either is null.
bool CopyToPathBuffer(wchar_t* destination, const wchar_t* source);
