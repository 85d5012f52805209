// libFuzzer target: any input either reads (and then writes back) or fails with OdError;
// crashes, hangs and runaway allocations are bugs.

#include <cstdint>

#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"

namespace {
class FuzzServices : public OdStaticRxObject<OdDbHostAppServices2> {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzServices services;
    try {
        OdDbDatabasePtr db = services.createDatabase(false);
        odDxfRead(*db, data, size, nullptr);
        OdMemoryStreamPtr out = OdMemoryStream::createNew();
        db->writeFile(out.get(), (size & 1) ? OdDb::kDxb : OdDb::kDxf, OdDb::vAC18);
        db->modelSpaceExtents();
    } catch (const OdError&) {}
    return 0;
}
