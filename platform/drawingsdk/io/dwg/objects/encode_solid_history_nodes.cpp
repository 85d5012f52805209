// Solid history nodes whose own fields are a plain run, in DWG bit order, taken from their DXF
// groups.
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/solid_history_layout.h"
#include "platform/drawingsdk/io/dwg/objects/solid_history_nodes.h"

namespace dwgio {

std::uint16_t EncodeShNode(Encoding& x, std::uint16_t type) {
    const ShNodeKind* kind = FindShNodeKind(x.object.dxfName().c_str());
    if (!kind || !SolidHistoryLayoutConfirmed(x.version())) return 0;
    const GroupView own = x.g.Subclass(kind->markers.back());
    // A node kept as data has none of its own groups.
    if (own.empty()) return 0;
    x.ObjectHeader();
    EncodeShNodeHeader(x);
    DwgBitWriter& w = x.d();
    // A count is that of the values of the next field, wherever the groups hold them.
    for (std::size_t i = 0; i < kind->fields.size(); ++i) {
        const ShField& f = kind->fields[i];
        switch (f.bits) {
            case ShBits::BL: w.BL(static_cast<std::int32_t>(own.Int(f.code))); break;
            case ShBits::BD: w.BD(own.Real(f.code)); break;
            case ShBits::RC: w.RC(static_cast<std::uint8_t>(own.Int(f.code))); break;
            case ShBits::Count: {
                const ShField& repeated = kind->fields[++i];
                const auto values = own.All(repeated.code);
                w.BL(static_cast<std::int32_t>(values.size()));
                for (const CapturedGroup* g : values) {
                    if (repeated.bits == ShBits::BD)
                        w.BD(g->real);
                    else
                        w.BL(static_cast<std::int32_t>(g->integer));
                }
                break;
            }
        }
    }
    EncodeShNodeMaterial(x);
    return type;
}

}  // namespace dwgio
