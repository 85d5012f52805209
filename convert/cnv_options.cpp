#include "convert/cnv_options.h"

#include "foundation/file_ini.h"
#include "foundation/folders.h"
#include "foundation/sys_special_folder.h"

const wchar_t kOutputFolderName[] = L"VelmoraCAD看图";

std::wstring CnvPageName(int pageId) {
    switch (pageId) {
    case kPageCad2Pdf: return L"cad2pdf";
    case kPageCad2Bmp: return L"cad2bmp";
    case kPagePdf2Cad: return L"pdf2cad";
    case kPageCad2Ver: return L"cad2ver";
    case kPageCad2Cad: return L"cad2cad";
    default: return {};
    }
}

std::wstring DefaultOutputFolder() {
    return CSysSpecialFolder::GetDesktopDir() + kOutputFolderName + L"/";
}

std::wstring GetOptionIniPath() {
    const std::wstring dataFolder = CSysSpecialFolder::GetCommonAppDataDir() + L"Velmora/";
    CreateDirectories(dataFolder);
    return dataFolder + L"option_convert.ini";
}

namespace {

CFileIni OpenSection(int pageId, const std::wstring& iniPath) {
    CFileIni ini;
    ini.SetFile(iniPath);
    ini.SetSection(CnvPageName(pageId));
    return ini;
}

}  // namespace

void LoadOptions(CCnvOptions& options, int pageId) { LoadOptions(options, pageId, GetOptionIniPath()); }

void LoadOptions(CCnvOptions& options, int pageId, const std::wstring& iniPath) {
    const CFileIni ini = OpenSection(pageId, iniPath);
    options.outDir = ini.GetString(L"out_dir", options.outDir);
    options.srcToOutDir = ini.GetBool(L"src_to_out_dir", options.srcToOutDir);
    options.fmtStr = ini.GetString(L"fmt_str", options.fmtStr);
    options.fmtVal = ini.GetIntFromText(L"fmt_val", options.fmtVal);
    options.fmtVer = ini.GetIntFromText(L"fmt_ver", options.fmtVer);
    options.colorBkgnd = ini.GetInt(L"color_bkgnd", options.colorBkgnd);
    options.colorLine = ini.GetIntFromText(L"color_line", options.colorLine);
    options.quality = ini.GetIntFromText(L"quality", options.quality);
    options.rotate = ini.GetIntFromText(L"rotate", options.rotate);
    options.pageX = ini.GetIntFromText(L"page_x", options.pageX);
    options.pageY = ini.GetIntFromText(L"page_y", options.pageY);
    options.pageStart = ini.GetIntFromText(L"page_start", options.pageStart);
    options.pageCount = ini.GetIntFromText(L"page_count", options.pageCount);
    options.pdfMerge = ini.GetBool(L"pdf_merge", options.pdfMerge);
}

void SaveOptions(const CCnvOptions& options, int pageId) { SaveOptions(options, pageId, GetOptionIniPath()); }

void SaveOptions(const CCnvOptions& options, int pageId, const std::wstring& iniPath) {
    const CFileIni ini = OpenSection(pageId, iniPath);
    ini.WriteString(L"out_dir", options.outDir);
    ini.WriteBool(L"src_to_out_dir", options.srcToOutDir);
    ini.WriteString(L"fmt_str", options.fmtStr);
    ini.WriteInt(L"fmt_val", options.fmtVal);
    ini.WriteInt(L"fmt_ver", options.fmtVer);
    ini.WriteInt(L"color_bkgnd", options.colorBkgnd);
    ini.WriteInt(L"color_line", options.colorLine);
    ini.WriteInt(L"quality", options.quality);
    ini.WriteInt(L"rotate", options.rotate);
    ini.WriteInt(L"page_x", options.pageX);
    ini.WriteInt(L"page_y", options.pageY);
    ini.WriteInt(L"page_start", options.pageStart);
    ini.WriteInt(L"page_count", options.pageCount);
    ini.WriteBool(L"pdf_merge", options.pdfMerge);
}
