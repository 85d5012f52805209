#include "drawing/pdf_importer.h"

#include <cstdio>

#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"

CPDFImporter::~CPDFImporter() {
    database_.release();
    importer_.release();
    module_.release();
}

bool CPDFImporter::Open(const std::wstring& path) {
    module_ = OdImportModulePtr(odrxDynamicLinker()->loadModule(L"TD_PdfImport", false));
    importer_.release();
    importer_ = OdPdfImporterPtr(module_->create());
    database_ = g_OdaMgr.createDatabase(true, OdDb::kEnglish);
    OdRxDictionaryPtr properties = importer_->properties();
    const auto set = [&](const wchar_t* name, const OdVariant& value) {
        properties->putAt(name, OdRxVariantValue::createObject(value).get());
    };
    set(L"Database", OdRxObjectPtr(database_.get()));
    set(L"PdfPath", OdString(path));
    set(L"UseClipping", true);
    set(L"UsePageBorderClipping", true);
    set(L"UseProgressMeter", false);
    set(L"UseImageClipping", true);
    set(L"ImportShadingAsGradientHatch", true);
    set(L"PageStart", pageStart_);
    set(L"PageNumber", pageCount_);
    return importer_->load() == kImportOk;
}

bool CPDFImporter::Import(const OdImportProgress& progress) {
    if (!importer_) return false;
    importer_->setProgressCallback(progress);
    return importer_->import() == kImportOk;
}

unsigned CPDFImporter::GetPageCount() const { return importer_ ? importer_->getPageCount() : 0; }

std::wstring CPDFImporter::GetLastError() const { return importer_ ? importer_->lastError().str() : std::wstring(); }

FILE* WideFOpen(const std::wstring& path, const std::wstring& mode) {
    return std::fopen(W2Utf8(path).c_str(), W2Utf8(mode).c_str());
}
