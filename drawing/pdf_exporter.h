#pragma once
// PDF output of one drawing database through the kernel's PDF export module "TD_PdfExport":
// one page per layout that holds entities, in tab order (model space first), every page on
// the same paper.

#include <string>

#include "platform/drawingsdk/db/db_database.h"

class CPDFExporter {
public:
    CPDFExporter() = default;
    virtual ~CPDFExporter() = default;
    CPDFExporter(const CPDFExporter&) = delete;
    CPDFExporter& operator=(const CPDFExporter&) = delete;

    // The export module's result, 0 on success. The file is written next to the target and
    // replaces it only when complete. Kernel errors (no module, a file that cannot be written)
    // pass to the caller. The flags are not read.
    int Export(const std::wstring& path, int flags);

    // Document texts: title, author, subject, keywords, creator, producer.
    std::wstring m_strTitle, m_strAuthor, m_strSubject, m_strKeywords, m_strCreator, m_strProducer;
    // Every page is fitted to its paper and drawn with plotted lineweights.
    uint32_t m_nExportFlags = 0x0906;
    // 0 colours as drawn, 1 monochrome, 2 greys.
    int m_nColorPolicy = 0;
    // 0x00BBGGRR.
    int m_nBackgroundColor = 0xFFFFFF;
    // Millimetres; A4 (210 x 297) unless both are above 0.
    double m_dPaperHeight = 0;
    double m_dPaperWidth = 0;
    // Dots per inch at which curves are tessellated.
    int m_nGeomResolution = 4800;
    OdDbDatabasePtr m_pDb;
};
