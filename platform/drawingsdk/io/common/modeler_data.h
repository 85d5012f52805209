#pragma once
// The modeler data of REGION, 3DSOLID and BODY in its two forms: binary (inside the entity as
// modeler format 2, or as a data store record from AC1027 on) and text (format 1, the only one
// DWG files up to AC1018 carry, stored with every printable character flipped). Both forms hold
// the same records token for token; the text form names logicals by what they mean.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drawingsdk/db/db_modeler_records.h"

namespace dwgio {

// Whether the bytes start like binary modeler data.
bool IsBinaryModelerData(std::string_view data);

// The size of the binary modeler data at `data`, up to and including its end mark; throws
// DwgReadError when it is damaged or ends before its mark.
std::size_t BinaryModelerDataSize(const std::uint8_t* data, std::size_t available);

// The text form of binary modeler data, one record a line ('\n'). Throws DwgReadError when the
// data is damaged or holds a value whose text form is not known here.
std::string ModelerTextFromBinary(std::string_view binary);

// The binary form of modeler data built here, in the first signature's layout.
std::string ModelerBinary(const OdDbModelerData& data);

// Format 1 text as entities store it (and back: the change is its own inverse).
std::string FlippedModelerText(std::string_view text);

}  // namespace dwgio
