// libFuzzer entry: any bytes given as a PDF file either import or fail with a message;
// crashes, hangs and runaway allocations are bugs.
#include <cstddef>
#include <cstdint>

#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/import/import_fuzz_input.h"
#include "platform/drawingsdk/import/pdf_import.h"

namespace {
class FuzzServices : public OdStaticRxObject<OdDbHostAppServices2> {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzServices services;
    odPdfImportRegisterModule();
    const ImportFuzzInput input(data, size, ".pdf");
    OdImportModulePtr module(odrxDynamicLinker()->loadModule(L"TD_PdfImport", false));
    OdPdfImporterPtr importer(module->create());
    OdDbDatabasePtr db = services.createDatabase();
    putImportProperty(*importer, L"Database", OdRxObjectPtr(db.get()));
    putImportProperty(*importer, L"PdfPath", input.path());
    // A few pages show every kind of content; more only make each run slower.
    putImportProperty(*importer, L"PageNumber", 3u);
    for (const wchar_t* clipping : {L"UseClipping", L"UsePageBorderClipping", L"UseImageClipping"})
        putImportProperty(*importer, clipping, (size & 1) != 0);
    if (importer->load() == kImportOk) importer->import();
    return 0;
}
