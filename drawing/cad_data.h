#pragma once
// One open drawing: its database, the path it was opened under, the file really read (the
// drawing or its cached T3 copy), whether it holds Tangent objects, whether it was changed,
// and the text of the last failure. Used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/search_text_result.h"
#include "drawing/tangent/converter.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/win32/window_types.h"

namespace Gdiplus {
class Bitmap;
}

class CCadData {
public:
    CCadData() = default;
    virtual ~CCadData();
    CCadData(const CCadData&) = delete;
    CCadData& operator=(const CCadData&) = delete;

    // DWF through the DWF import module; otherwise the cached T3 copy when there is one, else
    // the file itself. True when a database is held afterwards.
    bool ReadDrawingFile(const std::wstring& path);
    // PDF through the PDF import; otherwise the plain read, the scan for Tangent objects and,
    // for a drawing that has them, the conversion into the cached T3 copy, which is then read.
    // progress gets 0 to 100 and must be set; converters come from the factory. A conversion
    // that gives no readable copy leaves the drawing as read and says why (GetConversionError).
    bool OpenDrawing(const std::wstring& path, const ProgressFunction& progress,
                     const TangentConverterFactory& converterFactory);
    // A new empty drawing (default content).
    bool NewDrawing();

    OdDbDatabasePtr GetDatabase() const { return database_; }
    void SetDatabase(OdDbDatabasePtr database) { database_ = std::move(database); }
    std::wstring GetFilePath() const { return requestedPath_; }
    std::wstring GetReadPath() const { return readPath_; }
    std::wstring GetErrorText() const { return errorText_; }
    // Why the last conversion into the T3 copy gave none; empty when it did, or none was tried.
    const std::wstring& GetConversionError() const { return conversionError_; }
    bool IsTangent() const { return tangent_; }
    bool IsConvertedCopy() const { return readPath_ != requestedPath_; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // The operations below need a drawing with a database.

    // Width and height of the active layout's extents; when a fit side is above 0 they are
    // scaled, keeping their proportions, to touch the fit box from inside. A layout without
    // extents gives 0 x 0.
    SIZE GetExtentsSize(int fitWidth, int fitHeight) const;
    // Layer table records in table order, layout names in tab order, the active layout's name.
    std::vector<OdDbObjectId> GetLayers() const;
    std::vector<std::wstring> GetLayoutNames() const;
    std::wstring GetActiveLayoutName() const;
    std::vector<SearchTextResult> SearchText(const std::wstring& text, bool wholeText, bool matchCase) const;

    // Whether the drawing was read from a DWG or DXF file whose type and version it knows.
    bool HasOriginalFileType() const;
    // SaveAs to the requested path in the file's own type and version.
    bool Save();
    // Writes a temporary file next to the target and renames it over the target only once it
    // is complete, so a failed write leaves the old file. Clears the modified flag on success;
    // on failure keeps it and sets the error text. What a successful save had to leave out is in
    // GetSaveWarnings until the next save.
    bool SaveAs(const std::wstring& path, OdDb::SaveType type, OdDb::DwgVersion version);
    // The kernel's warnings of the last save ("2 ACAD_TABLE saved as block references ..."),
    // empty when it kept everything.
    // SaveAs after which the drawing is the file written: its path, and the type and version
    // Save writes from then on.
    bool SaveAsNewFile(const std::wstring& path, OdDb::SaveType type, OdDb::DwgVersion version);
    const std::vector<std::wstring>& GetSaveWarnings() const { return saveWarnings_; }

    // Framing modes of the pictures: 1 fits the extents into the picture, 2 fits them to its
    // height with the width following the drawing's proportions, others keep the saved view.
    // A size below 1 x 1 means the extents fitted into 1920 x 1080. Empty when the drawing
    // could not be rendered or its current layout shows nothing (the error text says why).
    std::shared_ptr<Gdiplus::Bitmap> RenderToBitmap(SIZE size, uint32_t background, int framing);
    // The rendered picture in the format of the path's extension; false (with the error text)
    // when it could not be rendered or written.
    bool SaveImage(const std::wstring& path, SIZE size, uint32_t background, int framing);
    // Shows the print dialog and prints the picture centred on one page. False when the dialog
    // was cancelled (the error text then empty), and when printing failed (then with the error
    // text).
    bool Print(HWND owner, SIZE size, uint32_t background, int framing);
    // This drawing's layouts that hold entities, one page each; the size's numbers are the
    // paper's millimetres (A4 when a side is 0). False with the error text on failure.
    bool ExportPdf(const std::wstring& path, SIZE pageSize);

private:
    void ImportDwf(const std::wstring& path);
    void ImportPdf(const std::wstring& path, const ProgressFunction& progress);
    void ReadFile(const std::wstring& path);
    void ConvertToT3(const std::wstring& path, const ProgressFunction& progress,
                     const TangentConverterFactory& converterFactory);
    void Fail(const OdError& error);

    bool modified_ = false;
    bool tangent_ = false;
    std::wstring requestedPath_;
    std::wstring readPath_;
    std::wstring errorText_;
    std::wstring conversionError_;
    std::vector<std::wstring> saveWarnings_;
    OdDbDatabasePtr database_;
};
