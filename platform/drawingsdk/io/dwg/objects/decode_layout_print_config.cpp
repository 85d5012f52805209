// The print configuration of a layout in DWG bit order, written as its DXF groups.
#include "platform/drawingsdk/io/dwg/objects/app_settings_bytes.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/layout_print_config.h"
#include "platform/drawingsdk/io/dwg/objects/object_decoder.h"

namespace dwgio {

// An entity by its class, owned by a dictionary rather than a block: DXF lists it among the
// objects, with its entity groups and its graphics. Of its own fields DXF holds the flags alone,
// not the version before them.
bool DecodeLayoutPrintConfig(Decoding& x) {
    DwgBitReader& r = x.d();
    if (r.BL() != kLayoutPrintConfigVersion) return false;
    const std::int32_t flags = r.BL();
    std::string settings;
    DxfGroupWriter bytes(settings);
    if (!ReadAppSettingsBytes(r, bytes)) return false;
    x.WriteEntityStart("LAYOUTPRINTCONFIG");
    DxfGroupWriter& w = x.w;
    const std::vector<std::uint8_t>& graphics = x.entity.graphics;
    w.integer(92, static_cast<std::int32_t>(graphics.size()));
    if (!graphics.empty()) w.binary(310, graphics.data(), graphics.size());
    w.ascii(100, "CAcLayoutPrintConfig");
    w.integer(93, flags);
    w.buffer() += settings;
    x.out.kind = ObjectKind::Object;
    return true;
}

}  // namespace dwgio
