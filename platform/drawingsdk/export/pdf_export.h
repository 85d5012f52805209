#pragma once
// The PDF export module ("TD_PdfExport"): layouts drawn by the graphics system onto cairo's
// PDF surface, one page per layout, as vector output.

#include "platform/drawingsdk/export/pdf_export_params.h"
#include "platform/drawingsdk/rx/od_result.h"
#include "platform/drawingsdk/rx/rx_module.h"

class OdPdfExport : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdPdfExport);
    OdPdfExport() = default;
    // eOk, or the reason nothing usable was written: eInvalidInput (no output, no database or no
    // page), eKeyNotFound (a layout name the database does not have), eFileWriteError.
    virtual OdResult exportPdf(TD_PDF_2D_EXPORT::PDFExportParams& params) = 0;
};
using OdPdfExportPtr = OdSmartPtr<OdPdfExport>;

class OdPdfExportModule : public OdRxModule {
    ODRX_DECLARE_MEMBERS(OdPdfExportModule);
    OdPdfExportModule() = default;
    virtual OdPdfExportPtr create();
};
using OdPdfExportModulePtr = OdSmartPtr<OdPdfExportModule>;

// Makes the module known to the dynamic linker under "TD_PdfExport"; safe to call more than once.
void odPdfExportRegisterModule();
