#pragma once
// One open drawing: its database, the path it was opened under, the file really read (the
// drawing or its cached T3 copy), whether it holds Tangent objects, whether it was changed,
// and the text of the last failure. Used by one thread at a time.

#include <string>

#include "drawing/tangent_converter.h"
#include "platform/drawingsdk/db/db_database.h"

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
    // progress gets 0 to 100 and must be set; converters come from the factory.
    bool OpenDrawing(const std::wstring& path, const ProgressFunction& progress,
                     const TangentConverterFactory& converterFactory);
    // A new empty drawing (default content).
    bool NewDrawing();

    OdDbDatabasePtr GetDatabase() const { return database_; }
    void SetDatabase(OdDbDatabasePtr database) { database_ = std::move(database); }
    std::wstring GetFilePath() const { return requestedPath_; }
    std::wstring GetReadPath() const { return readPath_; }
    std::wstring GetErrorText() const { return errorText_; }
    bool IsTangent() const { return tangent_; }
    bool IsConvertedCopy() const { return readPath_ != requestedPath_; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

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
    OdDbDatabasePtr database_;
};
