#pragma once
// One object as the objects section stores it: size, type, handle and its three streams (data,
// texts of AC1021+, handle references), the inverse of OpenObject.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/bit_writer.h"

namespace dwgio {

class ObjectStreamsOut {
public:
    ObjectStreamsOut(DwgVersion version, const TextEncoder* encoder);

    DwgVersion version() const { return data.version(); }
    DwgBitWriter data;     // the fields after the object's handle
    DwgBitWriter strings;  // texts from AC1021 on
    DwgBitWriter handles;
    DwgBitWriter& text() { return version() >= DwgVersion::R2007 ? strings : data; }

    // Appends the framed object (size, handle-stream size of AC1024+, bits, CRC) to `out`.
    void Frame(std::uint16_t type, std::uint64_t handle, std::vector<std::uint8_t>& out) const;
};

// Appends a text stream with its size words and presence flag (AC1021+) to `body`.
void AppendStringStream(DwgBitWriter& body, const DwgBitWriter& strings);

}  // namespace dwgio
