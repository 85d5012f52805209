// libFuzzer entry: any bytes given as a DWF file (a package or a classic W2D stream) either
// import or fail with a message; crashes, hangs and runaway allocations are bugs.
#include <cstddef>
#include <cstdint>

#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/gs/palette.h"
#include "platform/drawingsdk/import/dwf_import.h"
#include "platform/drawingsdk/import/import_fuzz_input.h"

namespace {
class FuzzServices : public OdStaticRxObject<OdDbHostAppServices2> {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzServices services;
    odDwfImportRegisterModule();
    const ImportFuzzInput input(data, size, ".dwf");
    OdImportModulePtr module = OdImportModule::cast(odrxDynamicLinker()->loadApp(L"TD_Dwf7Import", false).get());
    OdImporterPtr importer = module->create();
    OdDbDatabasePtr db = services.createDatabase();
    putImportProperty(*importer, L"Database", OdRxObjectPtr(db.get()));
    putImportProperty(*importer, L"DwfPath", input.path());
    putImportProperty(*importer, L"PreserveColorIndices", (size & 1) != 0);
    putImportProperty(*importer, L"DwgPalette",
                      static_cast<int64_t>(reinterpret_cast<intptr_t>(odcmAcadPalette(0xFFFFFF))));
    if (importer->import() == kImportOk) db->modelSpaceExtents();
    return 0;
}
