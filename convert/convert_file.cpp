/*
 * Runs one conversion job, from a source drawing or PDF to an output file or a folder of pages.
 * Run picks the output name, branches on the mode into ConvertDrawing or ConvertPdf, and settles
 * outputPath_, errorText_ and code_, which the destructor hands to the result sink. Stop lowers
 * running_, and the steps poll that flag between stages and in the open and merge callbacks.
 * RemoveOutput takes back written files both at the end of Run and in the destructor, because a
 * stop can come after Run has succeeded. The options must be complete before Run, and the result
 * arrives when the job is destroyed, not when Run returns.
 */
#include "convert/convert_file.h"

#include <memory>
#include <string>

#include "convert/cnv_check.h"
#include "convert/grey_image.h"
#include "convert/output_files.h"
#include "drawing/cad_data.h"
#include "drawing/pdf_exporter.h"
#include "drawing/pdf_importer.h"
#include "drawing/svg_dwf_export.h"
#include "foundation/folders.h"
#include "foundation/image_file.h"
#include "foundation/path_parts.h"
#include "foundation/text_conversion.h"
#include "platform/drawingsdk/rx/od_error.h"
#include "platform/gdiplus/image.h"
#include "platform/win32/file_replace.h"

namespace {

// The exports that write by file name write a temporary file beside the output, renamed over
// it only when complete.
bool WriteReplacing(const std::wstring& output, const std::function<bool(const std::wstring&)>& write) {
    // The && chain reaches Commit only after write returned true, so a failed export does not take
    // over the output's name.
    velmora::win32::ReplacingFile file(W2Utf8(output));
    return file.ok() && write(Utf82W(file.temporaryPath())) && file.Commit();
}

// Puts an imported database into a CCadData, so that PDF imports are saved by the same SaveAs call
// as opened drawings.
bool SaveDrawing(OdDbDatabasePtr database, const std::wstring& path, int saveType, int version) {
    CCadData drawing;
    drawing.SetDatabase(std::move(database));
    return drawing.SaveAs(path, static_cast<OdDb::SaveType>(saveType), static_cast<OdDb::DwgVersion>(version));
}

}  // namespace

int ColourPolicyOf(int colorLine) {
    if (colorLine == 2) return 1;
    if (colorLine == 3) return 2;
    return 0;
}

// A page that fails does not end the loop: the later pages are still tried and the result becomes
// false. A stop returns false at once, and `written` keeps the pages done so far for the caller to
// remove.
bool WritePagesOneByOne(const PageSplit& split, const std::function<bool(int, const std::wstring&)>& writePage,
                        const std::function<bool()>& running, const std::function<void(int)>& progress,
                        std::vector<std::wstring>& written) {
    // Without this check an empty split would skip the loop and count as a success.
    if (split.count <= 0) return false;
    bool allWritten = true;
    for (int i = 0; i < split.count; ++i) {
        if (!running()) return false;
        // Pages count from 0 but file names from 1: with firstPage 3, the first file is "4.dwg".
        const int page = split.firstPage + i;
        const std::wstring path = split.folder + std::to_wstring(page + 1) + L"." + split.extension;
        if (writePage(page, path))
            written.push_back(path);
        else
            allWritten = false;
        // Reported for failed pages too. Five pages give 0, 20, 40, 60 and 80, so the loop itself
        // does not reach 100.
        progress(static_cast<int>(static_cast<unsigned>(i) * 100u / static_cast<unsigned>(split.count)));
    }
    return allWritten;
}

CConvertFile::~CConvertFile() {
    // Stop may come after Run stored its code, so the flag is read once more. Code 0 means that
    // Run kept its output, which now has to go.
    if (!running_.load()) {
        if (code_ == 0) RemoveOutput();
        code_ = -2;
    }
    // Runs on whichever thread drops the last reference. A job that never ran reports an empty
    // output path.
    if (options_.resultSink)
        options_.resultSink(CConvertResult{options_.sourcePath, outputPath_, errorText_, code_, options_.jobSerial});
}

bool CConvertFile::Stop() {
    // Returns without waiting for Run. Nothing here raises the flag again, so a stopped job object
    // cannot be run afresh.
    running_.exchange(false);
    return false;
}

void CConvertFile::SetProgress(int value) {
    if (options_.progress) options_.progress->exchange(value);
}

int CConvertFile::Run() {
    // A job stopped while still waiting leaves here with code_ at its initial -2, before a folder
    // or file is made.
    if (!IsRunning()) return 0;
    CreateDirectories(options_.outDir);
    const std::wstring stem = GetFileNamePart(options_.sourcePath, false);
    // outDir is joined without a separator and so must end with one: "/out/" and "plan.dwg" give
    // "/out/plan.pdf", or "/out/plan(1).pdf" when that name is taken.
    std::wstring output = MakeUniqueFilePath(options_.outDir + stem + L"." + options_.fmtStr);
    bool result = false;
    // An exception becomes a plain failure, so that the clean-up and the result code below are
    // still reached.
    try {
        switch (options_.mode) {
        case kCnvCad2Image:
        case kCnvCad2Pdf:
        case kCnvCad2CadFormat:
        case kCnvCad2CadVersion: result = ConvertDrawing(output); break;
        case kCnvPdf2Cad: result = ConvertPdf(output); break;
        default: break;
        }
    } catch (const OdError&) {
        result = false;
    } catch (const std::exception&) {
        result = false;
    }
    // Stored after the conversion because a split PDF changes `output` to the path of a page.
    // RemoveOutput below depends on it.
    outputPath_ = output;
    // The folder is examined only when the conversion gave no reason of its own and was not
    // stopped.
    if (!result && IsRunning() && errorText_.empty()) errorText_ = OutputFolderProblem(options_.outDir);
    if (!result || !IsRunning()) RemoveOutput();
    code_ = IsRunning() ? (result ? 0 : -1) : -2;
    return result ? 1 : 0;
}

void CConvertFile::RemoveOutput() {
    // The folder is tested first because in a split outputPath_ names just the last page tried.
    if (!pageFolder_.empty())
        DeleteFolderTree(pageFolder_, pagesWritten_);
    else if (!outputPath_.empty())
        RemoveFileW(outputPath_);
}

bool CConvertFile::ConvertDrawing(const std::wstring& output) {
    CCadData drawing;
    // The callback answers false once the job is stopped, which lets the opening be cut short.
    const bool opened = drawing.OpenDrawing(
        options_.sourcePath, [this](int) { return IsRunning(); }, {});
    // Set even when the opening failed, so 50 means that the attempt is over, not that it
    // succeeded.
    SetProgress(50);
    if (!opened || !IsRunning()) return false;
    bool result = false;
    switch (options_.mode) {
    case kCnvCad2Image: result = WriteImage(drawing, output); break;
    case kCnvCad2Pdf: {
        CPDFExporter exporter;
        exporter.m_dPaperWidth = options_.pageX;
        exporter.m_dPaperHeight = options_.pageY;
        exporter.m_nColorPolicy = ColourPolicyOf(options_.colorLine);
        // Keeps the low three bytes: a background of -1 becomes 0xFFFFFF, which is white.
        exporter.m_nBackgroundColor = options_.colorBkgnd & 0xFFFFFF;
        exporter.m_pDb = drawing.GetDatabase();
        result = exporter.Export(output, 0) == 0;
        break;
    }
    default:
        if (options_.fmtStr == L"dwf") {
            std::wstring error;
            result = WriteReplacing(output, [&](const std::wstring& temporary) {
                return ExportDwf(error, drawing.GetDatabase(), temporary);
            });
            // A text from the DWF export stays as the job's error; Run looks for a folder problem
            // only if it is empty.
            errorText_ = error;
        } else {
            result = drawing.SaveAs(output, static_cast<OdDb::SaveType>(options_.fmtVal),
                                    static_cast<OdDb::DwgVersion>(options_.fmtVer));
        }
        break;
    }
    SetProgress(100);
    return result;
}

bool CConvertFile::WriteImage(CCadData& drawing, const std::wstring& output) {
    if (options_.fmtStr == L"svg") {
        SvgExportOptions svg;
        svg.backgroundColor = static_cast<ODCOLORREF>(options_.colorBkgnd & 0xFFFFFF);
        // Both sides must be at least 1; otherwise the size is fitted into 1920 x 1080. A drawing
        // of 340 x 100 units then comes out 1920 wide and about 564 high.
        if (options_.pageX >= 1 && options_.pageY >= 1) {
            svg.width = options_.pageX;
            svg.height = options_.pageY;
        } else {
            const SIZE fitted = drawing.GetExtentsSize(1920, 1080);
            svg.width = fitted.cx;
            svg.height = fitted.cy;
        }
        svg.colorPolicy = ColourPolicyOf(options_.colorLine);
        const bool result = WriteReplacing(
            output, [&](const std::wstring& temporary) { return ExportSvg(svg, drawing.GetDatabase(), temporary); });
        SetProgress(100);
        return result;
    }
    std::shared_ptr<Gdiplus::Bitmap> image = drawing.RenderToBitmap(
        SIZE{options_.pageX, options_.pageY}, static_cast<uint32_t>(options_.colorBkgnd), 1);
    // Pictures know just coloured or grey, so line colours 2 and 3 look alike here. A null image
    // skips this and makes the result false.
    if (image && options_.colorLine != 1) MakeBitmapGrey(*image);
    const bool result = image && SaveImageToFile(image.get(), output, static_cast<unsigned long>(options_.quality));
    SetProgress(100);
    return result;
}

bool CConvertFile::ConvertPdf(std::wstring& output) {
    // A first page above the last one names no page at all.
    if (options_.pageCount < 1) {
        errorText_ = kReversedPageRangeText;
        return false;
    }
    CPDFImporter probe;
    if (!probe.Open(options_.sourcePath) || !IsRunning()) return false;
    if (options_.pdfMerge) {
        CPDFImporter importer;
        importer.pageStart_ = static_cast<uint32_t>(options_.pageStart);
        importer.pageCount_ = static_cast<uint32_t>(options_.pageCount);
        const bool imported = importer.Open(options_.sourcePath) && importer.Import([this](int done, int total) {
            // The import fills 0 to 90 and the save takes the rest: 3 of 4 steps give 67. The test
            // for 0 guards the division.
            if (total != 0) SetProgress(done * 90 / total);
            return IsRunning();
        });
        const bool result = imported && IsRunning() &&
                            SaveDrawing(importer.GetDatabase(), output, options_.fmtVal, options_.fmtVer);
        SetProgress(100);
        return result;
    }
    // One drawing per page, in a folder of its own named after the source: "name(1)" and so on
    // when the name is taken, as for single files, so that no earlier output is replaced.
    RemoveFileW(output);
    const std::wstring folder = MakeUniqueFolderPath(options_.outDir + GetFileNamePart(options_.sourcePath, false)) + L"/";
    const int pages = static_cast<int>(probe.GetPageCount());
    PageSplit split;
    split.firstPage = options_.pageStart;
    split.count = (options_.pageCount >= 0 && options_.pageCount < pages) ? options_.pageCount : pages;
    split.folder = folder;
    split.extension = options_.fmtStr;
    // Set before the first page, so that RemoveOutput treats even an early stop as a split.
    pageFolder_ = folder;
    const bool result = WritePagesOneByOne(
        split,
        [&](int page, const std::wstring& path) {
            // `output` refers to Run's variable, so the job reports the last page tried.
            output = path;
            CPDFImporter importer;
            importer.pageStart_ = static_cast<uint32_t>(page);
            importer.pageCount_ = 1;
            // Caught per page: an OdError fails this page alone and the loop goes on, while other
            // exceptions end the split in Run.
            try {
                return importer.Open(options_.sourcePath) && importer.Import({}) &&
                       SaveDrawing(importer.GetDatabase(), path, options_.fmtVal, options_.fmtVer);
            } catch (const OdError&) {
                return false;
            }
        },
        [this] { return IsRunning(); }, [this](int value) { SetProgress(value); }, pagesWritten_);
    return result;
}
