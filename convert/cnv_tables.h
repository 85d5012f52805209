#pragma once
// The fixed tables of the conversion modes: the formats each mode reads and writes (taken from
// the program's format table where they are drawing formats), and the option values the pages
// offer.

#include <string>
#include <utility>
#include <vector>

#include "app/core/file_format.h"

// Option value -> text, in the order the pages list them.
using OptionNames = std::vector<std::pair<int, std::wstring>>;
extern const OptionNames BackgroundColourNames;
extern const OptionNames ImageQualityNames;
extern const OptionNames ColourModeNames;
extern const OptionNames OrientationNames;
// Value height << 16 | width (millimetres) and label.
extern const OptionNames PaperSizes;
inline int PaperSizeValue(int width, int height) { return height << 16 | (width & 0xFFFF); }

// The drawings the CAD modes read: "dwg" and "dxf".
std::vector<CFileFormat> CadInputFormats();
// "pdf", read by the PDF mode and written by the CAD to PDF mode.
std::vector<CFileFormat> PdfFormats();
// "png", "jpg", "bmp", "svg".
std::vector<CFileFormat> ImageOutputFormats();
// The newest version of each save type: R2018-R2022 DWG, ASCII DXF and binary DXF.
std::vector<CFileFormat> NewestSaveTypeFormats();
// Every DWG version, oldest first.
std::vector<CFileFormat> DwgVersionFormats();
// "ASCII DWF", then NewestSaveTypeFormats.
std::vector<CFileFormat> CadFormatOutputs();
