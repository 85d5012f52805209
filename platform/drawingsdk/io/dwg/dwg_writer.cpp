#include "platform/drawingsdk/io/dwg/dwg_writer.h"

#include "platform/drawingsdk/io/dwg/pipeline/dwg_encoder.h"

void odDwgWrite(OdDbDatabase& database, OdStreamBuf& stream, OdDb::DwgVersion version) {
    const dwgio::DwgVersion v = dwgio::DwgVersionOf(version);
    if (v == dwgio::DwgVersion::Unknown) {
        throw OdError(eNotImplementedYet, OdString(L"DWG files are saved in the versions AC1015 to AC1032 only"));
    }
    dwgio::DwgEncodeReport report;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = dwgio::WriteDwgLayout(dwgio::EncodeDwgSections(database, v, &report));
    } catch (const dwgio::DwgWriteError& e) {
        throw OdError(eInvalidInput,
                      OdString::fromUtf8(std::string("the drawing cannot be saved as DWG: ") + e.what()));
    }
    stream.putBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (OdDbHostAppServices* services = database.appServices()) {
        for (const std::string& w : report.warnings) services->warning("DWG", OdString::fromUtf8(w));
    }
}
