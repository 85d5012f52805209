#pragma once
// The fixed tables of the conversion modes: the formats each mode reads and writes, the DWG
// versions and save types the kernel writes, and the option values the pages offer.

#include <map>
#include <string>
#include <utility>
#include <vector>

// One input or output format of a mode.
struct CnvFormat {
    std::wstring extension;
    std::wstring description;
    int version = -1;   // DWG version code, -1 none
    int saveType = -1;  // 0 DWG, 1 ASCII DXF, 2 binary DXF, -1 none
    bool canOpen = false;
    bool canSave = true;
};

// Parallel: "R2000-R2003" ... "R2018-R2022" and the DWG version codes 23 ... 33.
extern const std::vector<std::wstring> DwgVersionLabels;
extern const std::vector<int> DwgVersionCodes;
// Save type -> "DWG", "ASCII DXF", "Binary DXF" and "dwg", "dxf", "dxf".
extern const std::map<int, std::wstring> SaveTypeNames;
extern const std::map<int, std::wstring> SaveTypeExtensions;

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
std::vector<CnvFormat> CadInputFormats();
std::vector<CnvFormat> PdfFormats();
std::vector<CnvFormat> ImageOutputFormats();
// The newest version of each save type: R2018-R2022 DWG, ASCII DXF and binary DXF.
std::vector<CnvFormat> NewestSaveTypeFormats();
// Every DWG version, oldest first.
std::vector<CnvFormat> DwgVersionFormats();
// "ASCII DWF", then NewestSaveTypeFormats.
std::vector<CnvFormat> CadFormatOutputs();
