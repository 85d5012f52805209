#include "platform/drawingsdk/io/dwg/container/string_stream.h"

#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {

DwgBitReader SplitStringStream(DwgBitReader& data, std::size_t dataEndBit) {
    DwgBitReader strings(data.data(), 0, data.version());
    strings.setTextDecoder(data.textDecoder());
    if (dataEndBit == 0 || dataEndBit > data.end()) Fail("an object's data size is damaged");
    const std::size_t keep = data.position();
    std::size_t at = dataEndBit - 1;
    data.seek(at);
    if (!data.B()) {
        data.seek(keep);
        data.limit(at);
        return strings;
    }
    if (at < 16) Fail("an object's text data is damaged");
    at -= 16;
    data.seek(at);
    std::size_t size = static_cast<std::uint16_t>(data.RS());
    if (size & 0x8000) {
        if (at < 16) Fail("an object's text data is damaged");
        at -= 16;
        data.seek(at);
        const std::size_t high = static_cast<std::uint16_t>(data.RS());
        size = (size & 0x7FFF) | (high << 15);
    }
    if (size > at) Fail("an object's text data is damaged");
    const std::size_t start = at - size;
    strings = data;
    strings.seek(start);
    strings.limit(at);
    data.seek(keep < start ? keep : start);
    data.limit(start);
    return strings;
}

}  // namespace dwgio
