#pragma once
// The batch conversion's SVG and DWF output of a drawing's current layout, through the drawing
// SDK's export modules "TD_SvgExport" and "TD_Dwf7Export".

#include <cstdint>
#include <string>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/gs/palette.h"

struct SvgExportOptions {
    ODCOLORREF backgroundColor = ODRGB(255, 255, 255);
    std::int32_t width = 0;  // page size in pixels
    std::int32_t height = 0;
    std::int32_t colorPolicy = 0;  // handed to the module unchanged
};

// Writes the SVG page; false on any failure (the caller removes the output). The database is
// released before the function returns.
bool ExportSvg(const SvgExportOptions& options, OdDbDatabasePtr database, const std::wstring& outputPath);

// Writes the DWF package; on failure false with the SDK error's description, or "UnKwon Error"
// for any other exception, in errorText. The database is released before the function returns.
bool ExportDwf(std::wstring& errorText, OdDbDatabasePtr database, const std::wstring& outputPath);

// The folder raster images of an SVG go to: the output path cut before its last separator
// ("/" or "\"); empty for a path without one.
std::wstring SvgImageBase(const std::wstring& outputPath);
