// XRECORD objects in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/sections/header_variables.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

// Writes an XRECORD as a byte count, a block of code and value pairs, and the cloning flag. The
// pairs are built in a writer of their own because the count precedes them and is known only when
// they are done. Each value is stored in a form chosen from its group code, and a reader has to
// derive the same form from that code to find the next pair.
std::uint16_t EncodeXrecord(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView r = x.g.Subclass("AcDbXrecord");
    DwgBitWriter data(x.version());
    data.setTextEncoder(x.ctx.text);
    for (const CapturedGroup* g = r.begin(); g != r.end(); ++g) {
        if (g->code == 280 && g == r.begin()) continue;  // the cloning flag leads the subclass
        const int code = g->code;
        // Codes from 1000 up are extended data, not record content, so the first one ends the
        // block.
        if (code >= 1000) break;
        const DxfValueKind kind = DxfKindOfCode(code);
        data.RS(static_cast<std::int16_t>(code));
        switch (kind) {
            case DxfValueKind::String:
                if (code >= 320 && code <= 369) {
                    // The handle arrives as text but is stored as a fixed eight-byte number.
                    data.RLL(x.ctx.Reference(ParseHandle(g->text)));
                } else if (x.atLeast(DwgVersion::R2007)) {
                    const std::wstring text = odUtf8ToWide(g->text);
                    // From R2007 on the length counts 16-bit characters, not bytes, and no code
                    // page byte follows it.
                    data.RS(static_cast<std::int16_t>(text.size()));
                    for (wchar_t c : text) data.RS(static_cast<std::int16_t>(c));
                } else {
                    std::string bytes = x.ctx.text ? x.ctx.text->Encode(odUtf8ToWide(g->text)) : g->text;
                    // The length is a signed 16-bit number: 40000 bytes would be stored as -25536.
                    if (bytes.size() > 0x7FFF) bytes.resize(0x7FFF);
                    data.RS(static_cast<std::int16_t>(bytes.size()));
                    data.RC(30);
                    data.rawBytes(bytes.data(), bytes.size());
                }
                break;
            case DxfValueKind::Double:
                if ((code >= 10 && code <= 18) || (code >= 1010 && code <= 1013)) {
                    // DXF spreads a point over codes ten apart, while here it is one value under
                    // the first code. Code 11 followed by 21 and 31 becomes a single triple; a
                    // coordinate that does not come directly next is written as 0, and z is looked
                    // for only after y.
                    const CapturedGroup* y = g + 1 < r.end() && g[1].code == code + 10 ? g + 1 : nullptr;
                    const CapturedGroup* z = y && g + 2 < r.end() && g[2].code == code + 20 ? g + 2 : nullptr;
                    data.RD3({g->real, y ? y->real : 0, z ? z->real : 0});
                    // Steps over the coordinates just used, or the loop would write them again as
                    // values of their own.
                    g += (y ? 1 : 0) + (z ? 1 : 0);
                } else {
                    data.RD(g->real);
                }
                break;
            case DxfValueKind::Int16:
                if (code >= 280 && code <= 289)
                    data.RC(static_cast<std::uint8_t>(g->integer));
                else
                    data.RS(static_cast<std::int16_t>(g->integer));
                break;
            case DxfValueKind::Int32: data.RL(static_cast<std::int32_t>(g->integer)); break;
            case DxfValueKind::Int64: data.RLL(static_cast<std::uint64_t>(g->integer)); break;
            case DxfValueKind::Bool: data.RC(g->integer ? 1 : 0); break;
            case DxfValueKind::Binary: {
                // The length has a single byte, so a chunk is held to 255; 300 would be stored as
                // 44.
                const std::size_t n = std::min<std::size_t>(g->text.size(), 255);
                data.RC(static_cast<std::uint8_t>(n));
                data.rawBytes(g->text.data(), n);
                break;
            }
        }
    }
    // The count below is in whole bytes, so a partly filled last byte has to be completed first.
    data.alignToByte();
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(data.bytes().size()));
    w.rawBytes(data.bytes().data(), data.bytes().size());
    // The flag skipped at the head of the loop is written here, after the block, as 1 if the
    // source has none.
    w.BS(static_cast<std::int16_t>(r.Int(280, 1)));
    return type;
}

}  // namespace dwgio
