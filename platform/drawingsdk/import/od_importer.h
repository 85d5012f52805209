#pragma once
// Importers of other file formats into a drawing database, made by their modules
// ("TD_PdfImport", "TD_Dwf7Import"). Settings travel as named properties ("Database", the
// source path, switches); the database to fill is the property "Database".

#include <functional>

#include "platform/drawingsdk/rx/rx_module.h"
#include "platform/drawingsdk/rx/rx_variant.h"

enum OdImportResult : int { kImportOk = 0, kImportFailed = 1, kImportEncrypted = 2, kImportCancelled = 3 };

class OdImporter : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdImporter);
    virtual OdRxDictionaryPtr properties() = 0;
    // Fills the database; the description of the last failure stays available.
    virtual OdImportResult import() = 0;
    virtual OdString lastError() const = 0;
};
using OdImporterPtr = OdSmartPtr<OdImporter>;

// (pages done, pages in all) → false to stop.
using OdImportProgress = std::function<bool(int, int)>;

class OdPdfImporter : public OdImporter {
public:
    ODRX_DECLARE_MEMBERS(OdPdfImporter);
    // Opens the document named by "PdfPath".
    virtual OdImportResult load() = 0;
    // Pages of the loaded document; 0 before a successful load.
    virtual unsigned getPageCount() const = 0;
    virtual void setProgressCallback(OdImportProgress progress) = 0;
};
using OdPdfImporterPtr = OdSmartPtr<OdPdfImporter>;

class OdImportModule : public OdRxModule {
public:
    ODRX_DECLARE_MEMBERS(OdImportModule);
    virtual OdImporterPtr create() = 0;
};
using OdImportModulePtr = OdSmartPtr<OdImportModule>;

// A property's value, or an empty variant when it is not set.
OdVariant odImportProperty(const OdRxDictionary& properties, const OdString& name);
OdRxDictionaryPtr odImportCreateProperties();
