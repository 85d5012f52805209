#include "platform/drawingsdk/io/dwg/container/object_stream.h"

#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/container/string_stream.h"

namespace dwgio {

ObjectStreams OpenObject(const DwgFile& file, std::uint64_t offset, const TextDecoder* decoder, bool checkCrc) {
    const ByteView all = file.objects;
    if (offset >= all.size) Fail("an object lies beyond the end of the objects section");
    DwgBitReader head(all.data + offset, all.size - offset, file.version);
    const std::uint32_t size = head.MS();
    std::uint64_t handleBits = 0;
    if (file.version >= DwgVersion::R2010) handleBits = head.UMC();
    const std::size_t start = head.position() / 8;
    if (size == 0 || size > all.size - offset - start) Fail("the file is truncated in the objects section");

    ObjectStreams s;
    s.raw = {all.data + offset + start, size};
    if (checkCrc && all.size - offset - start - size >= 2) {
        const std::uint8_t* crcAt = s.raw.data + size;
        const std::uint16_t stored = static_cast<std::uint16_t>(crcAt[0] | crcAt[1] << 8);
        s.crcFailed = Crc16(0xC0C1, all.data + offset, start + size) != stored;
    }
    s.data = DwgBitReader(s.raw.data, size, file.version, all.size - offset - start);
    s.data.setTextDecoder(decoder);
    if (file.version >= DwgVersion::R2010) {
        s.type = s.data.OT();
        if (handleBits > std::uint64_t(size) * 8) Fail("an object's handle data is damaged");
        s.handle = s.data.H().value;
        EndObjectData(s, std::size_t(size) * 8 - handleBits);
    } else if (file.version >= DwgVersion::R2000) {
        s.type = static_cast<std::uint16_t>(s.data.BS());
        const std::size_t dataEnd = static_cast<std::uint32_t>(s.data.RL());
        s.handle = s.data.H().value;
        EndObjectData(s, dataEnd);
    } else {
        s.type = static_cast<std::uint16_t>(s.data.BS());
        s.handle = s.data.H().value;
        s.handles = DwgBitReader(s.raw.data, 0, file.version);
        s.strings = s.data;
    }
    return s;
}

void EndObjectData(ObjectStreams& s, std::size_t dataEnd) {
    if (dataEnd > s.data.end() || dataEnd < s.data.position()) Fail("an object's data size is damaged");
    s.dataEndBit = dataEnd;
    s.handles = s.data;
    s.handles.seek(dataEnd);
    if (s.data.version() >= DwgVersion::R2007) {
        s.strings = SplitStringStream(s.data, dataEnd);
    } else {
        s.data.limit(dataEnd);
        s.strings = s.data;
    }
}

}  // namespace dwgio
