#pragma once
// The data store of AC1027 and later files (section AcDb:AcDsPrototype_1b): schemas and records
// keyed by object handle. It holds the binary modeler data of solids, regions and surfaces and
// the previews of blocks. DXF carries the same content as the ACDSDATA section; both sides of
// DWG reading and writing go through the model below.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/dxf_filer.h"

namespace dwgio {

class DxfGroupWriter;

// An attribute is an instance of a one-property schema attached to a schema or to a property.
struct DsAttribute {
    std::uint32_t schema = 0;
    std::uint32_t value = 0;  // the stored word
};

struct DsProperty {
    std::string name;
    std::uint32_t flags = 0;  // 8: a default value and a value list follow the type
    std::uint32_t type = 0;
    std::uint32_t defaultValue = 0;
    std::uint16_t valueCount = 0;
    std::vector<std::uint8_t> values;
    std::vector<std::uint32_t> attributes;  // into DataStore::attributes
};

struct DsSchema {
    std::string name;
    std::vector<std::uint32_t> attributes;
    std::vector<DsProperty> properties;
};

// A record of a schema whose properties are an object id and one block of data.
struct DsRecord {
    std::uint32_t schema = 0;
    std::uint64_t handle = 0;
    std::string data;
};

struct DataStore {
    std::uint32_t version = 2;
    // DXF group 71: the writing program's layout (2 or 8; stores built here are 8).
    std::uint32_t variant = 8;
    std::vector<DsAttribute> attributes;
    std::vector<DsSchema> schemas;
    std::vector<DsRecord> records;
};

// The index of the schema of modeler data records, added (with the attribute schemas it names,
// laid out as the CAD program lays them out) when the store lacks it.
std::uint32_t ModelerDataSchema(DataStore& store);

// Throws DwgReadError when the section is damaged or laid out in a way not known here.
DataStore ParseDataStore(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> BuildDataStore(const DataStore& store);

// The groups of the ACDSDATA section between its name and ENDSEC, as DXF files have them.
void WriteDataStoreGroups(const DataStore& store, DxfGroupWriter& w);
void WriteDataStoreGroups(const DataStore& store, OdDbDxfFiler& filer);
// The inverse, from the groups a DXF or DWG reading kept; throws DwgReadError for groups that
// do not describe a data store.
DataStore DataStoreFromGroups(const OdDbKeptGroups& groups);

}  // namespace dwgio
