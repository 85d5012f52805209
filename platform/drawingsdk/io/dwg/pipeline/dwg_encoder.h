#pragma once
// Turns a database into the section payloads of one DWG version: header variables, classes and
// every object with the handle map's offsets. The layout writer puts them in their container.

#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/io/dwg/container/dwg_write_sections.h"

namespace dwgio {

struct DwgEncodeReport {
    std::size_t objects = 0;            // written
    std::size_t keptAsData = 0;         // written back as they were read
    std::vector<std::string> warnings;  // kinds left out, by name and count
};

// Completes what DWG needs and the database may lack (block begin and end objects), then encodes.
DwgSectionsOut EncodeDwgSections(OdDbDatabase& database, DwgVersion version, DwgEncodeReport* report = nullptr);

DwgVersion DwgVersionOf(OdDb::DwgVersion version);

}  // namespace dwgio
