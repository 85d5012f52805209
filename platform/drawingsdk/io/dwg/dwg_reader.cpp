#include "platform/drawingsdk/io/dwg/dwg_reader.h"

#include <cstring>

#include "platform/drawingsdk/db/db_mapped_input.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_prebuilt_objects.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/database_version.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/dwg/sections/summary_info.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"

bool odDwgCanRead(const uint8_t* data, size_t size) {
    return size >= 6 && std::memcmp(data, "AC10", 4) == 0 && data[4] >= '0' && data[4] <= '9' && data[5] >= '0' &&
           data[5] <= '9';
}

void odDwgRead(OdDbDatabase& database, const uint8_t* data, size_t size, OdDbHostAppProgressMeter* meter) {
    dwgio::DwgPrebuiltObjects objects(database);
    dwgio::DwgReadOptions options;
    options.builder = &objects;
    int shown = 0;
    if (meter) {
        meter->start(OdString(L"Reading DWG"));
        meter->setLimit(100);
        options.progress = [&](int percent) {
            for (; shown < percent; ++shown) meter->meterProgress();
        };
    }
    dwgio::DwgReadResult result;
    try {
        result = dwgio::ReadDwgAsDxf(data, size, options);
    } catch (const dwgio::DwgReadError& e) {
        if (meter) meter->stop();
        throw OdError(eInvalidDrawing, OdString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        if (meter) meter->stop();
        throw OdError(eOutOfMemory);
    }
    if (meter) meter->stop();
    // Everything is taken out of the file's bytes by now.
    odDbDoneWithInput(data, size);
    odDxfRead(database, reinterpret_cast<const uint8_t*>(result.dxf.data()), result.dxf.size(), meter, &objects);
    dwgio::KeepDrawingProperties(database, result);
    database.setOriginalFile(OdDb::kDwg, dwgio::DatabaseVersionOf(result.version));
    if (OdDbHostAppServices* services = database.appServices()) {
        for (const std::string& w : result.warnings) services->warning("DWG", OdString::fromUtf8(w));
    }
}
