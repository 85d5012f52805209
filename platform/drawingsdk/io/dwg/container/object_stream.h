#pragma once
// The framing of one object in the objects stream: its size, type and the three streams its
// fields are spread over (data, texts of AC1021+, handle references).

#include <cstdint>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"

namespace dwgio {

struct ObjectStreams {
    std::uint16_t type = 0;
    std::uint64_t handle = 0;
    bool crcFailed = false;
    ByteView raw;  // the object's data bytes, as kept for objects we do not decode
    std::size_t dataEndBit = 0;
    DwgBitReader data;     // positioned after the object's own handle
    DwgBitReader strings;  // the text stream (AC1021+); `data` itself before
    DwgBitReader handles;
    // Where texts are read from for this version.
    DwgBitReader& text() { return data.version() >= DwgVersion::R2007 ? strings : data; }
};

// With checkCrc the object's CRC is verified (crcFailed says the outcome). R13 and R14 objects
// state where their data ends only after their extended data: until the common data's reader
// calls EndObjectData, their handle stream is empty.
ObjectStreams OpenObject(const DwgFile& file, std::uint64_t offset, const TextDecoder* decoder, bool checkCrc = true);

// Splits the object's bits at `dataEndBit`: data before, handle references after.
void EndObjectData(ObjectStreams& s, std::size_t dataEndBit);

}  // namespace dwgio
