#pragma once
// The options of one conversion mode, as the mode keeps them in "option_convert.ini" and as each
// conversion job gets a copy of them, and the result a job hands back.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// What a conversion job does with its source.
enum CnvMode : int {
    kCnvCad2Image = 0,
    kCnvCad2Pdf = 1,
    kCnvCad2CadFormat = 2,
    kCnvCad2CadVersion = 3,
    kCnvPdf2Cad = 4,
};

// The page ids of the five modes; each names the mode's section of the option file.
enum CnvPageId : int {
    kPageCad2Pdf = 3,
    kPageCad2Bmp = 4,
    kPagePdf2Cad = 5,
    kPageCad2Ver = 6,
    kPageCad2Cad = 7,
};

// "cad2pdf" for 3 ... "cad2cad" for 7; empty for any other id.
std::wstring CnvPageName(int pageId);

struct CConvertResult {
    std::wstring sourcePath;
    // The last output path the job chose (empty when it never ran).
    std::wstring outputPath;
    std::wstring errorText;
    // 0 done, -1 failed, -2 stopped or dropped before it ran.
    int code = -2;
    // Which start of the row the result belongs to (see CCnvModel::jobSerial).
    unsigned jobSerial = 0;
};

struct CCnvOptions {
    int mode = kCnvCad2Pdf;
    std::wstring sourcePath;
    // Ends with '/'.
    std::wstring outDir;
    // Output extension without the dot.
    std::wstring fmtStr;
    // Write into the sub-folder "VelmoraCAD看图" of the source's folder instead of outDir.
    bool srcToOutDir = false;
    // 0 black, -1 white.
    int colorBkgnd = -1;
    // Image pixels (0 = fit) or PDF paper millimetres.
    int pageX = 0;
    int pageY = 0;
    // 1 colour, 2 black and white, 3 grey.
    int colorLine = 1;
    int quality = 100;
    // Paper orientation in degrees; kept, not used by the job.
    int rotate = 0;
    // DWG version code of the output, -1 none.
    int fmtVer = -1;
    // Save type: 0 DWG, 1 ASCII DXF, 2 binary DXF, -1 none.
    int fmtVal = -1;
    // PDF pages: the first (from 0) and how many.
    int pageStart = 0;
    int pageCount = 0;
    // PDF to CAD: one drawing for all pages (true) or one drawing per page.
    bool pdfMerge = true;
    // Set per job only.
    std::function<void(CConvertResult)> resultSink;
    std::shared_ptr<std::atomic<int>> progress;
    unsigned jobSerial = 0;
};

// The name of the output sub-folder.
extern const wchar_t kOutputFolderName[];

// The desktop's "VelmoraCAD看图/" folder; the name alone when there is no desktop folder.
std::wstring DefaultOutputFolder();
// "option_convert.ini" in the data folder (made when missing).
std::wstring GetOptionIniPath();

// Every key of the page's section over the current values (a missing key keeps its value).
void LoadOptions(CCnvOptions& options, int pageId);
void LoadOptions(CCnvOptions& options, int pageId, const std::wstring& iniPath);
// Writes every key of the page's section.
void SaveOptions(const CCnvOptions& options, int pageId);
void SaveOptions(const CCnvOptions& options, int pageId, const std::wstring& iniPath);
