#pragma once
// The settings a plotting application stores with its objects as a count of bytes and the bytes.
// Their DXF form leaves them out; they travel as binary groups after the object's own groups so
// that DWG saves keep them.

#include <string>

#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/container/bit_reader.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"

namespace dwgio {

inline constexpr int kAppSettingsCode = 310;

// False when the count does not end the object's data.
inline bool ReadAppSettingsBytes(DwgBitReader& r, DxfGroupWriter& w) {
    const std::int32_t size = r.BL();
    if (size < 0 || static_cast<std::size_t>(size) * 8 != r.remaining()) return false;
    if (size == 0) return true;
    const std::string bytes = r.rawBytes(static_cast<std::size_t>(size));
    w.binary(kAppSettingsCode, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

// From the binary groups of `groups` (none from DXF, which does not hold them).
inline void WriteAppSettingsBytes(DwgBitWriter& w, const GroupView& groups) {
    std::string bytes;
    for (const CapturedGroup* g : groups.All(kAppSettingsCode)) bytes += g->text;
    w.BL(static_cast<std::int32_t>(bytes.size()));
    if (!bytes.empty()) w.rawBytes(bytes.data(), bytes.size());
}

}  // namespace dwgio
