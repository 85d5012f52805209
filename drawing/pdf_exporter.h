#pragma once
// PDF output of one drawing database through the kernel's PDF export module "TD_PdfExport":
// one page per layout that holds entities, in tab order (model space first), or the active
// layout only; every page on the same paper. Layouts whose plot device is not a PDF one are
// switched to the PDF plot configuration on the way (the drawing is not marked modified).

#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/export/pdf_export_params.h"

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
    // The parameters Export hands to the module, without the output: the settings below, the
    // pages and their paper. Needs the database; switches layouts to the PDF plot configuration.
    void FillParameters(TD_PDF_2D_EXPORT::PDFExportParams& params);

    // Numbers under which the parameters keep the settings that the export module carries along
    // without acting on them.
    enum Setting : unsigned {
        kModeX = 1,
        kValueW,
        kTwoBitField,
        kFixedValue1,
        kFixedValue2,
        kFixedValue3,
        kResolution2,
        kResolution3,
        kResolution4,
        kQuality,
        kValue41,
        kSwitchM,
        kSwitchN,
        kSwitchNO,
        kSwitchKL,
        kSwitchPQ,
        kSwitchS,
        kSwitchT,
        kSwitchLast,
        kSwitchZ1,  // to kSwitchZ1 + 9
    };
    enum SettingText : unsigned { kParameterText1 = 1, kParameterText2 };

    // Document texts: title, author, subject, keywords, creator, producer.
    std::wstring m_strTitle, m_strAuthor, m_strSubject, m_strKeywords, m_strCreator, m_strProducer;
    // On/off switches (1 on). The defaults make the flag word 0x0906: every page fitted to its
    // paper and drawn with plotted lineweights.
    int m_nSwitchA = 0, m_nSwitchB = 0, m_nSwitchC = 0, m_nSwitchD = 1, m_nSwitchE = 1, m_nSwitchF = 1, m_nSwitchG = 0,
        m_nSwitchH = 1, m_nSwitchI = 0, m_nSwitchK = 0, m_nSwitchL = 0, m_nSwitchM = 1, m_nSwitchN = 1, m_nSwitchO = 0,
        m_nSwitchP = 0, m_nSwitchQ = 0, m_nSwitchR = 0, m_nSwitchS = 0, m_nSwitchT = 0, m_nSwitchU = 0, m_nSwitchV = 0,
        m_nSwitchY = 0, m_nSwitchLast = 1;
    int m_nSwitchZ[10] = {};
    // 0 colours as drawn, 1 monochrome, 2 greys.
    int m_nColorPolicy = 0;
    // 0x00BBGGRR.
    int m_nBackgroundColor = 0xFFFFFF;
    // Millimetres; A4 (210 x 297) unless both are above 0.
    double m_dPaperHeight = 0;
    double m_dPaperWidth = 0;
    // 1: every layout that holds entities; any other value: the active layout only.
    int m_nLayoutMode = 1;
    // 1: each page is paired with its database and bookmarked "<file stem> - <layout>". The pages
    // come from this exporter's database only: other drawings open at the same time are not
    // part of its document.
    int m_nMultiDatabase = 1;
    OdDbDatabasePtr m_pDb;
    // Dots per inch: the first is the geometry's (how finely curves are tessellated); the other
    // three are passed on when they lie from 72 to 40000 (the last two: up to the second).
    int m_nResolution1 = 4800, m_nResolution2 = 4800, m_nResolution3 = 4800, m_nResolution4 = 4800;
    // Percent, passed clamped to 10..100.
    int m_nQuality = 100;
    int m_nValueW = 0;
    // Passed as 0, 1, or 2 for any other value.
    int m_nModeX = 0;
    // Records with a non-empty first or second text are passed on.
    std::vector<TD_PDF_2D_EXPORT::PDFExportParams::ExtraRecord> m_extraRecords;
    std::wstring m_strParameterText1, m_strParameterText2;
    int m_nValue41 = 41;

    // The flag word the switches make.
    uint32_t ExportFlags() const;
};
