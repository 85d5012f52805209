// XRECORD objects in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

// The record's data is a run of bytes with its own group codes. It is lifted out whole, because
// the cloning flag stands behind it but is written before its groups, and is then read again group
// by group.
bool DecodeXrecord(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::uint32_t size = static_cast<std::uint32_t>(r.BL());
    // The size counts bytes and remaining() counts bits. Dividing avoids the overflow that
    // multiplying the size by 8 could cause, and a negative size has become a huge unsigned one
    // that fails here.
    if (size > r.remaining() / 8) Fail("an xrecord's data is damaged");
    const std::string bytes = r.rawBytes(size);
    // R13 and R14 store no cloning flag, so 1 is written for them.
    int cloning = 1;
    if (x.atLeast(DwgVersion::R2000)) cloning = r.BS();
    x.WriteObjectStart("XRECORD", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbXrecord");
    w.integer(280, cloning);
    DwgBitReader d(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), x.version());
    d.setTextDecoder(x.ctx.text);
    // A group needs at least the 16 bits of its code; a shorter tail is ignored.
    while (d.remaining() >= 16) {
        const int code = d.RS();
        switch (DxfKindOfCode(code)) {
            case DxfValueKind::String: {
                // Codes 320 to 369 are handles. They fall under the string kind but are stored as
                // eight bytes, so they must be taken out before a text length is read.
                if (code >= 320 && code <= 369) {
                    w.handle(code, d.RLL());
                } else if (x.atLeast(DwgVersion::R2007)) {
                    // From R2007 the length counts UTF-16 units, not bytes: a length of 3 is
                    // followed by 6 bytes.
                    const std::uint16_t length = static_cast<std::uint16_t>(d.RS());
                    std::vector<std::uint16_t> units(length);
                    for (auto& u : units) u = static_cast<std::uint16_t>(d.RS());
                    w.text(code, WideFromUtf16(units.data(), units.size()));
                } else {
                    // Older texts count bytes, and one more byte stands between the length and the
                    // characters. Without a text decoder each byte becomes one wide character.
                    const std::uint16_t length = static_cast<std::uint16_t>(d.RS());
                    d.RC();
                    const std::string raw = d.rawBytes(length);
                    w.text(code, x.ctx.text ? x.ctx.text->Decode(raw) : std::wstring(raw.begin(), raw.end()));
                }
                break;
            }
            case DxfValueKind::Double:
                // These codes hold a whole point, three doubles or 24 bytes, under a single code.
                // Other codes of this kind hold one double.
                if ((code >= 10 && code <= 18) || (code >= 1010 && code <= 1013)) {
                    const DwgPoint3 p = d.RD3();
                    w.point(code, p.x, p.y, p.z);
                } else {
                    w.real(code, d.RD());
                }
                break;
            case DxfValueKind::Int16:
                // Eight-bit codes are stored in one byte.
                w.integer(code, code >= 280 && code <= 289 ? d.RC() : d.RS());
                break;
            case DxfValueKind::Int32: w.integer(code, d.RL()); break;
            case DxfValueKind::Int64: w.integer(code, static_cast<std::int64_t>(d.RLL())); break;
            case DxfValueKind::Bool: w.integer(code, d.RC()); break;
            case DxfValueKind::Binary: {
                // The length is a single byte, so one group carries at most 255 bytes.
                const std::uint8_t length = d.RC();
                const std::string raw = d.rawBytes(length);
                w.binary(code, reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
                break;
            }
        }
    }
    return true;
}

}  // namespace dwgio
