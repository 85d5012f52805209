#include "convert/cnv_tables.h"

const std::vector<std::wstring> DwgVersionLabels = {L"R2000-R2003", L"R2004-R2006", L"R2007-R2009",
                                                    L"R2010-R2012", L"R2013-R2017", L"R2018-R2022"};
const std::vector<int> DwgVersionCodes = {23, 25, 27, 29, 31, 33};
const std::map<int, std::wstring> SaveTypeNames = {{0, L"DWG"}, {1, L"ASCII DXF"}, {2, L"Binary DXF"}};
const std::map<int, std::wstring> SaveTypeExtensions = {{0, L"dwg"}, {1, L"dxf"}, {2, L"dxf"}};

const OptionNames BackgroundColourNames = {{0, L"黑色"}, {-1, L"白色"}};
const OptionNames ImageQualityNames = {{50, L"普通 (推荐)"}, {80, L"高清"}, {100, L"超清"}};
const OptionNames ColourModeNames = {{1, L"彩色"}, {2, L"黑白"}, {3, L"灰白"}};
const OptionNames OrientationNames = {{0, L"纵向"}, {90, L"横向"}};
const OptionNames PaperSizes = {
    {PaperSizeValue(841, 1189), L"A0 (841mmx1189mm)"}, {PaperSizeValue(594, 841), L"A1 (594mmx841mm)"},
    {PaperSizeValue(420, 594), L"A2 (420mmx594mm)"},   {PaperSizeValue(297, 420), L"A3 (297mmx420mm)"},
    {PaperSizeValue(210, 297), L"A4 (210mmx297mm)"},   {PaperSizeValue(148, 210), L"A5 (148mmx210mm)"},
    {PaperSizeValue(1000, 1414), L"B0 (1000mmx1414mm)"}, {PaperSizeValue(520, 740), L"B1 (520mmx740mm)"},
    {PaperSizeValue(370, 520), L"B2 (370mmx520mm)"},   {PaperSizeValue(260, 370), L"B3 (260mmx370mm)"},
    {PaperSizeValue(185, 260), L"B4 (185mmx260mm)"},   {PaperSizeValue(130, 185), L"B5 (130mmx185mm)"},
};

namespace {

CnvFormat SaveFormat(int saveType, size_t versionIndex) {
    return {SaveTypeExtensions.at(saveType), DwgVersionLabels[versionIndex] + L" " + SaveTypeNames.at(saveType),
            DwgVersionCodes[versionIndex], saveType, true, true};
}

}  // namespace

std::vector<CnvFormat> CadInputFormats() {
    return {SaveFormat(0, 0), SaveFormat(1, 0)};
}

std::vector<CnvFormat> PdfFormats() { return {{L"pdf", L"*.pdf", -1, -1, true, true}}; }

std::vector<CnvFormat> ImageOutputFormats() {
    std::vector<CnvFormat> formats;
    for (const wchar_t* extension : {L"png", L"jpg", L"bmp", L"svg"})
        formats.push_back({extension, std::wstring(L"*.") + extension, -1, -1, false, true});
    return formats;
}

std::vector<CnvFormat> NewestSaveTypeFormats() {
    std::vector<CnvFormat> formats;
    for (const auto& [saveType, name] : SaveTypeNames) formats.push_back(SaveFormat(saveType, DwgVersionLabels.size() - 1));
    return formats;
}

std::vector<CnvFormat> DwgVersionFormats() {
    std::vector<CnvFormat> formats;
    for (size_t i = 0; i < DwgVersionLabels.size(); ++i) formats.push_back(SaveFormat(0, i));
    return formats;
}

std::vector<CnvFormat> CadFormatOutputs() {
    std::vector<CnvFormat> formats = {{L"dwf", L"ASCII DWF", -1, -1, false, true}};
    for (CnvFormat& format : NewestSaveTypeFormats()) formats.push_back(std::move(format));
    return formats;
}
