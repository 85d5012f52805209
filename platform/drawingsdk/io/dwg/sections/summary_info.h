#pragma once
// The drawing's properties (title, author, dates, custom properties) from the summary info
// section of AC1018+ files, as the groups of the DWGPROPS extended record that earlier files and
// DXF keep in the named object dictionary.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"

class OdDbDatabase;

namespace dwgio {

// The record's groups after its type and handle (binary DXF encoding, ended by a group 0), or
// empty when the section is absent or damaged.
std::string SummaryInfoRecordGroups(const std::vector<std::uint8_t>& section, DwgVersion version,
                                    const TextDecoder& decoder);

// The summary info section holding the record's properties (its groups after the subclass
// marker); the inverse of SummaryInfoRecordGroups.
struct CapturedGroup;
std::vector<std::uint8_t> SummaryInfoSection(const CapturedGroup* begin, const CapturedGroup* end, DwgVersion version,
                                             const TextEncoder& encoder);

// Adds the record to a database read from the file, unless the file had one of its own.
void KeepDrawingProperties(OdDbDatabase& database, const DwgReadResult& result);

}  // namespace dwgio
