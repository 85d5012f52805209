/*
 * Holds the option values the pages offer and builds the format list of each conversion mode.
 * Drawing formats are filtered from the shared format table, while PDF and image formats are
 * written out here. Each function returns a new vector, so a page can reword the descriptions in
 * its copy without changing another's.
 */
#include "convert/cnv_tables.h"

const OptionNames BackgroundColourNames = {{0, L"黑色"}, {-1, L"白色"}};
const OptionNames ImageQualityNames = {{50, L"普通 (推荐)"}, {80, L"高清"}, {100, L"超清"}};
const OptionNames ColourModeNames = {{1, L"彩色"}, {2, L"黑白"}, {3, L"灰白"}};
const OptionNames OrientationNames = {{0, L"纵向"}, {90, L"横向"}};
// Each value packs a size into one int, height in the high half: A3 is 420 << 16 | 297 = 27525417.
// The sizes are portrait, width first.
const OptionNames PaperSizes = {
    {PaperSizeValue(841, 1189), L"A0 (841mmx1189mm)"}, {PaperSizeValue(594, 841), L"A1 (594mmx841mm)"},
    {PaperSizeValue(420, 594), L"A2 (420mmx594mm)"},   {PaperSizeValue(297, 420), L"A3 (297mmx420mm)"},
    {PaperSizeValue(210, 297), L"A4 (210mmx297mm)"},   {PaperSizeValue(148, 210), L"A5 (148mmx210mm)"},
    {PaperSizeValue(1000, 1414), L"B0 (1000mmx1414mm)"}, {PaperSizeValue(520, 740), L"B1 (520mmx740mm)"},
    {PaperSizeValue(370, 520), L"B2 (370mmx520mm)"},   {PaperSizeValue(260, 370), L"B3 (260mmx370mm)"},
    {PaperSizeValue(185, 260), L"B4 (185mmx260mm)"},   {PaperSizeValue(130, 185), L"B5 (130mmx185mm)"},
};

std::vector<CFileFormat> CadInputFormats() {
    std::vector<CFileFormat> formats;
    // Only save types 0 (DWG) and 1 (ASCII DXF) pass, so binary DXF is not listed as an input of
    // its own.
    for (const CFileFormat& format : GetOpenExtensions(GetFormatTable()))
        if (format.save_type == 0 || format.save_type == 1) formats.push_back(format);
    return formats;
}

std::vector<CFileFormat> PdfFormats() { return {{L"pdf", L"*.pdf", -1, -1, true, true}}; }

std::vector<CFileFormat> ImageOutputFormats() {
    std::vector<CFileFormat> formats;
    // These are no drawing formats, so save type and version are both -1, the "none" of
    // CCnvOptions.
    for (const wchar_t* extension : {L"png", L"jpg", L"bmp", L"svg"})
        formats.push_back({extension, std::wstring(L"*.") + extension, -1, -1, false, true});
    return formats;
}

std::vector<CFileFormat> NewestSaveTypeFormats() { return GetSaveTypeFormats(GetFormatTable()); }

std::vector<CFileFormat> DwgVersionFormats() {
    std::vector<CFileFormat> formats;
    // Filtering keeps the table's order, which the version page relies on when it takes a group's
    // first entry.
    for (const CFileFormat& format : GetSaveAsFormats(GetFormatTable()))
        if (format.save_type == 0) formats.push_back(format);
    return formats;
}

std::vector<CFileFormat> CadFormatOutputs() { return GetOutputTypeFormats(GetFormatTable()); }
