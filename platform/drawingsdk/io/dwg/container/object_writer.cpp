#include "platform/drawingsdk/io/dwg/container/object_writer.h"

#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/container/dwg_write_sections.h"

namespace dwgio {

ObjectStreamsOut::ObjectStreamsOut(DwgVersion version, const TextEncoder* encoder)
    : data(version), strings(version), handles(version) {
    data.setTextEncoder(encoder);
    strings.setTextEncoder(encoder);
}

void AppendStringStream(DwgBitWriter& body, const DwgBitWriter& strings) {
    const std::size_t size = strings.position();
    if (size == 0) {
        body.B(false);
        return;
    }
    if (size >= std::size_t(1) << 30) throw DwgWriteError("an object's texts are too long for the file format");
    body.append(strings);
    if (size >= 0x8000) {
        body.RS(static_cast<std::int16_t>(size >> 15));
        body.RS(static_cast<std::int16_t>((size & 0x7FFF) | 0x8000));
    } else {
        body.RS(static_cast<std::int16_t>(size));
    }
    body.B(true);
}

void ObjectStreamsOut::Frame(std::uint16_t type, std::uint64_t handle, std::vector<std::uint8_t>& out) const {
    const DwgVersion v = version();
    DwgBitWriter body(v);
    if (v >= DwgVersion::R2010)
        body.OT(type);
    else
        body.BS(static_cast<std::int16_t>(type));
    const std::size_t sizeAt = body.position();
    if (v < DwgVersion::R2010) body.RL(0);
    body.H(0, handle);
    body.append(data);
    if (v >= DwgVersion::R2007) AppendStringStream(body, strings);
    const std::size_t dataEnd = body.position();
    if (v < DwgVersion::R2010) body.patchRL(sizeAt, static_cast<std::uint32_t>(dataEnd));
    body.append(handles);
    body.alignToByte();
    const std::size_t size = body.bytes().size();
    if (size > 0x7FFFFFFF) throw DwgWriteError("an object is too large for the file format");

    DwgBitWriter head(v);
    head.MS(static_cast<std::uint32_t>(size));
    if (v >= DwgVersion::R2010) head.UMC(size * 8 - dataEnd);
    const std::size_t start = out.size();
    out.insert(out.end(), head.bytes().begin(), head.bytes().end());
    out.insert(out.end(), body.bytes().begin(), body.bytes().end());
    const std::uint16_t crc = Crc16(0xC0C1, out.data() + start, out.size() - start);
    out.push_back(static_cast<std::uint8_t>(crc));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
}

}  // namespace dwgio
