#include "drawing/pdf_exporter.h"

#include <algorithm>

#include "drawing/oda_mgr.h"
#include "drawing/replacing_file_write.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/export/pdf_export.h"
#include "platform/drawingsdk/ge/ge_tol.h"

using TD_PDF_2D_EXPORT::PDFExportParams;

namespace {

constexpr double kA4Width = 210.0, kA4Height = 297.0;

struct ExportFailed {
    OdResult code;
};

bool HoldsEntities(const OdDbLayout& layout) {
    OdSmartPtr<OdDbBlockTableRecord> block =
        OdDbBlockTableRecord::cast(layout.getBlockTableRecordId().openObject().get());
    return block && !block->newIterator()->done();
}

// The file name of the database without folder and extension.
OdString FileStem(const OdDbDatabase& database) {
    std::wstring name = database.getFilename().str();
    if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.erase(dot);
    if (const size_t slash = name.find_last_of(L"/\\"); slash != std::wstring::npos) name.erase(0, slash + 1);
    return OdString(name);
}

// The layouts with entities in tab order, each titled "<file stem> - <layout>". Tab orders
// only sort: gaps between them and layouts sharing one lose no page.
void GatherPages(OdDbDatabase* database, PDFExportParams& params) {
    const OdString stem = FileStem(*database);
    for (const OdDbObjectId& id : database->layoutIds()) {
        OdDbLayoutPtr layout = id.safeOpenObject();
        if (!HoldsEntities(*layout)) continue;
        params.layouts().push_back(layout->getLayoutName());
        params.databases().push_back(OdDbDatabasePtr(database));
        params.pageTitles().push_back(stem + OdString(L" - ") + layout->getLayoutName());
    }
}

}  // namespace

int CPDFExporter::Export(const std::wstring& path, int) {
    OdPdfExportModulePtr module = OdPdfExportModule::cast(g_OdaMgr.GetPdfExportModule().get());
    if (!module) throw OdError(eModuleNotFound, OdString(L"TD_PdfExport"));
    if (m_pDb.isNull()) return eInvalidInput;
    OdPdfExportPtr exporter = module->create();

    PDFExportParams params;
    params.setDatabase(m_pDb.get());
    params.setExportFlags(m_nExportFlags);
    params.setTitle(m_strTitle);
    params.setAuthor(m_strAuthor);
    params.setSubject(m_strSubject);
    params.setKeywords(m_strKeywords);
    params.setCreator(m_strCreator);
    params.setProducer(m_strProducer);
    // Only this drawing: other drawings open at the same time are not part of its document.
    GatherPages(m_pDb.get(), params);
    params.setColorPolicy(m_nColorPolicy == 1   ? PDFExportParams::kMono
                          : m_nColorPolicy == 2 ? PDFExportParams::kGrayscale
                                                : PDFExportParams::kNoPolicy);
    params.setBackground(static_cast<ODCOLORREF>(m_nBackgroundColor) & 0xFFFFFF);
    OdGsPageParams paper(kA4Width, kA4Height);
    if (m_dPaperWidth > OdGeContext::gZeroTol && m_dPaperHeight > OdGeContext::gZeroTol)
        paper.set(m_dPaperWidth, m_dPaperHeight);
    params.pageParams().assign(std::max<size_t>(1, params.layouts().size()), paper);
    params.setGeomDPI(static_cast<uint16_t>(std::clamp(m_nGeomResolution, 72, 4800)));

    try {
        WriteFileReplacing(path, [&](OdStreamBuf& stream) {
            params.setOutput(&stream);
            const OdResult result = exporter->exportPdf(params);
            params.setOutput(nullptr);
            if (result != eOk) throw ExportFailed{result};
        });
    } catch (const ExportFailed& failed) {
        return failed.code;
    }
    return eOk;
}
