// The print configuration of a layout in DWG bit order, taken from its DXF groups; the entity's
// common data and graphics come before, as for every object of an entity class.
#include "platform/drawingsdk/io/dwg/objects/app_settings_bytes.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/layout_print_config.h"

namespace dwgio {

std::uint16_t EncodeLayoutPrintConfig(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("CAcLayoutPrintConfig");
    // A configuration kept as data has none of its own groups.
    if (type == 0 || v.empty()) return 0;
    DwgBitWriter& w = x.d();
    w.BL(kLayoutPrintConfigVersion);
    w.BL(static_cast<std::int32_t>(v.Int(93)));
    WriteAppSettingsBytes(w, v);
    return type;
}

}  // namespace dwgio
