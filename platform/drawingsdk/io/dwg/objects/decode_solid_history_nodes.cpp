// Solid history nodes whose own fields are a plain run, in DWG bit order, written as their DXF
// groups.
#include <string>

#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/solid_history_layout.h"
#include "platform/drawingsdk/io/dwg/objects/solid_history_nodes.h"
#include "platform/drawingsdk/rx/utf8.h"

namespace dwgio {

namespace {

// The kind's own fields into `w`; false when they do not end where the object's data does.
bool ReadOwnFields(Decoding& x, const ShNodeKind& kind, DxfGroupWriter& w) {
    DwgBitReader& r = x.d();
    std::int32_t repeat = 1;
    for (const ShField& f : kind.fields) {
        const std::int32_t times = repeat;
        repeat = 1;
        for (std::int32_t i = 0; i < times; ++i) {
            switch (f.bits) {
                case ShBits::BL: w.integer(f.code, r.BL()); break;
                case ShBits::BD: w.real(f.code, r.BD()); break;
                case ShBits::RC: w.integer(f.code, r.RC()); break;
                case ShBits::Count:
                    repeat = r.BL();
                    if (repeat < 0) return false;
                    CheckCount(x, static_cast<std::uint64_t>(repeat), 2, CountedIn::Data);  // a BL or BD each
                    w.integer(f.code, repeat);
                    break;
            }
        }
    }
    return r.remaining() == 0;
}

}  // namespace

bool DecodeShNode(Decoding& x) {
    const ShNodeKind* kind = FindShNodeKind(x.ctx.classes->Find(x.out.type)->dxfName);
    if (!kind || !SolidHistoryLayoutConfirmed(x.version())) return false;
    ShNodeHeader header;
    std::string own;
    DxfGroupWriter ownGroups(own);
    try {
        if (!ReadShNodeHeader(x, header) || !ReadOwnFields(x, *kind, ownGroups)) return false;
    } catch (const DwgReadError&) {
        return false;  // kept as data
    }
    const std::uint64_t material = x.H();
    x.WriteObjectStart(odWideToUtf8(kind->dxfName).c_str(), x.out.owner());
    WriteShNodeHeaderGroups(x.w, header, material);
    for (const char* marker : kind->markers) x.w.ascii(100, marker);
    x.w.buffer() += own;
    return true;
}

}  // namespace dwgio
