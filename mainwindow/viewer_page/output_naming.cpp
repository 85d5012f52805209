/*
 * Compares the path's extension with the wanted one in a single letter case and appends only on a
 * mismatch.
 */
#include "mainwindow/viewer_page/output_naming.h"

#include "foundation/path_parts.h"
#include "foundation/text_edit.h"

std::wstring OutputPathWithType(const std::wstring& path, const std::wstring& extension) {
    if (ChangeCaseW(GetFileExtension(path), true) == ChangeCaseW(extension, true)) return path;
    return path + L"." + extension;
}
