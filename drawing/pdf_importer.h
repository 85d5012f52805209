#pragma once
// Pages of a PDF file into a new drawing database through the kernel's PDF import module
// "TD_PdfImport", loaded on first use.

#include <cstdint>
#include <string>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/import/od_importer.h"

class CPDFImporter {
public:
    CPDFImporter() = default;
    virtual ~CPDFImporter();
    CPDFImporter(const CPDFImporter&) = delete;
    CPDFImporter& operator=(const CPDFImporter&) = delete;

    // Loads the module (a missing one raises the kernel's error), makes the importer and a new
    // database, sets the import properties and opens the document; true when it opened.
    bool Open(const std::wstring& path);
    // Imports the pages into the database; progress gets (pages done, pages in all), may be
    // empty and answers false to stop.
    bool Import(const OdImportProgress& progress);
    unsigned GetPageCount() const;
    OdDbDatabasePtr GetDatabase() const { return database_; }
    std::wstring GetLastError() const;

    // Counted from 0; a page count of 0 means every page from the first one on.
    uint32_t pageStart_ = 0;
    uint32_t pageCount_ = 0;

private:
    OdImportModulePtr module_;
    OdPdfImporterPtr importer_;
    OdDbDatabasePtr database_;
};

// fopen with a wide path and mode; null when the file cannot be opened.
FILE* WideFOpen(const std::wstring& path, const std::wstring& mode);
