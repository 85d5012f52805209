// The file formats built into the kernel.

#include "platform/drawingsdk/io/dwg/dwg_reader.h"
#include "platform/drawingsdk/io/dwg/dwg_writer.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"
#include "platform/drawingsdk/io/dxf/dxf_writer.h"

namespace {

class DxfFormat : public OdDbFileFormat {
public:
    bool canRead(const uint8_t* data, size_t size) const override { return odDxfCanRead(data, size); }
    void read(OdDbDatabase& db, const uint8_t* data, size_t size, OdDbHostAppProgressMeter* meter) override {
        odDxfRead(db, data, size, meter);
    }
    void write(OdDbDatabase& db, OdStreamBuf& stream, OdDb::SaveType type, OdDb::DwgVersion version,
               int precision) override {
        odDxfWrite(db, stream, type == OdDb::kDxb, version, precision);
    }
};

class DwgFormat : public OdDbFileFormat {
public:
    bool canRead(const uint8_t* data, size_t size) const override { return odDwgCanRead(data, size); }
    void read(OdDbDatabase& db, const uint8_t* data, size_t size, OdDbHostAppProgressMeter* meter) override {
        odDwgRead(db, data, size, meter);
    }
    void write(OdDbDatabase& db, OdStreamBuf& stream, OdDb::SaveType, OdDb::DwgVersion version, int) override {
        odDwgWrite(db, stream, version);
    }
};

DxfFormat dxfFormat;
DwgFormat dwgFormat;

bool installFormats() {
    odDbSetFileFormat(OdDb::kDxf, &dxfFormat);
    odDbSetFileFormat(OdDb::kDxb, &dxfFormat);
    odDbSetFileFormat(OdDb::kDwg, &dwgFormat);
    return true;
}

}  // namespace

// Installed before main; the io library has the linker keep this file in every program that
// links it, as nothing else refers to it.
extern "C" const bool odioBuiltInFileFormats = installFormats();
