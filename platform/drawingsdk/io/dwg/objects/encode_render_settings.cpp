// Render presets of the real-time renderer in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/group_cursor.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/render_settings_layout.h"

namespace dwgio {

std::uint16_t EncodeRapidRtRenderSettings(Encoding& x, std::uint16_t type) {
    const GroupView base = x.g.Subclass("AcDbRenderSettings"), own = x.g.Subclass("AcDbRapidRTRenderSettings");
    // Settings kept as data have none of their own groups.
    if (type == 0 || base.empty() || own.empty() || !RenderSettingsLayoutConfirmed(x.version())) return 0;
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    // Codes repeat (1, 90, 290, 70, 40): each field is the next group in the order DXF writes them.
    GroupCursor b(base);
    w.BL(b.Int(90, 2));
    x.T(b.Text(1));
    for (int i = 0; i < 4; ++i) w.B(b.Int(290, 1) != 0);
    x.T(b.Text(1));
    x.T(b.Text(1));
    w.BL(b.Int(90));
    GroupCursor o(own);
    w.BL(o.Int(90, 3));
    w.BL(o.Int(70));
    w.BL(o.Int(90, 1));
    w.BL(o.Int(90, 1));
    w.BL(o.Int(70));
    w.BL(o.Int(70));
    w.BD(o.Real(40, 1));
    w.BD(o.Real(40, 1));
    w.B(o.Int(290) != 0);
    return type;
}

}  // namespace dwgio
