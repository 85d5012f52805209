// MTEXT entities in DWG bit order, taken from their DXF groups.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// The text's own groups and, after its marker, those of the object embedded in it (empty when
// absent): both repeat codes such as 10, 11, 40 and 41, so each is looked up in its own part.
struct MtextParts {
    GroupView own, embedded;
};

MtextParts SplitAtEmbeddedObject(const GroupView& m) {
    for (const CapturedGroup* g = m.begin(); g != m.end(); ++g) {
        if (g->code == 101 && g->text == "Embedded Object") return {{m.begin(), g}, {g + 1, m.end()}};
    }
    return {m, {}};
}

// The embedded object of AC1032 and later that holds the columns; a text without columns goes
// without it. True when written.
bool WriteEmbeddedColumns(Encoding& x, const GroupView& e) {
    DwgBitWriter& w = x.d();
    const int type = static_cast<int>(e.Int(71));
    if (type == 0) {
        w.B(false);
        return false;
    }
    w.B(true);
    w.BS(4);  // the version the CAD program writes
    w.B(true);
    w.BL(static_cast<std::int32_t>(e.Int(70, 1)));
    w.BD3(e.Point(10, {1, 0, 0}));
    w.BD3(e.Point(11));
    w.BD(e.Real(40));
    w.BD(e.Real(41));
    w.BD(e.Real(42));
    w.BD(e.Real(43));
    w.BS(static_cast<std::int16_t>(type));
    const std::int32_t count = static_cast<std::int32_t>(std::clamp<std::int64_t>(e.Int(72), 0, INT32_MAX));
    w.BL(count);
    w.BD(e.Real(44));
    w.BD(e.Real(45));
    const bool autoHeight = e.Int(73) != 0;
    w.B(autoHeight);
    w.B(e.Int(74) != 0);
    if (!autoHeight && type == 2) {
        const std::vector<const CapturedGroup*> heights = e.All(46);
        for (std::int32_t i = 0; i < count; ++i)
            w.BD(static_cast<std::size_t>(i) < heights.size() ? heights[static_cast<std::size_t>(i)]->real : 0.0);
    }
    return true;
}

}  // namespace

std::uint16_t EncodeMtext(Encoding& x, std::uint16_t type) {
    using M = OdDbMText;
    const auto [m, embedded] = SplitAtEmbeddedObject(x.g.Subclass("AcDbMText"));
    DwgBitWriter& w = x.d();
    w.BD3(m.Point(Field<M, "insert">));
    w.BD3(m.Point(Field<M, "extrusion">));
    DwgPoint3 direction{1, 0, 0};
    const int directionCode = Field<M, "text_direction">.code, rotationCode = Field<M, "rotation">.code;
    if (m.Has(directionCode))
        direction = m.Point(directionCode, direction);
    else if (m.Has(rotationCode))
        direction = {std::cos(m.Angle(rotationCode)), std::sin(m.Angle(rotationCode)), 0};
    w.BD3(direction);
    w.BD(m.Real(Field<M, "width">));
    if (x.atLeast(DwgVersion::R2007)) w.BD(m.Real(Field<M, "defined_height">));
    w.BD(m.Real(Field<M, "char_height">.code, 1.0));
    w.BS(static_cast<std::int16_t>(m.Int(Field<M, "attachment_point">.code, 1)));
    w.BS(static_cast<std::int16_t>(m.Int(Field<M, "flow_direction">.code, 1)));
    w.BD(m.Real(Field<M, "rect_height">));
    w.BD(m.Real(Field<M, "rect_width">));
    std::wstring text;
    for (const CapturedGroup& grp : m) {
        if (grp.code == 3 || grp.code == 1) text += odUtf8ToWide(grp.text);
    }
    x.T(text);
    w.BS(static_cast<std::int16_t>(m.Int(Field<M, "line_spacing_style">)));
    w.BD(m.Real(Field<M, "line_spacing_factor">));
    w.B(false);
    if (x.atLeast(DwgVersion::R2004)) {
        const std::int32_t background =
            static_cast<std::int32_t>(m.Int(Field<M, "bg_fill">)) & (x.atLeast(DwgVersion::R2018) ? 0x1F : 0x0F);
        w.BL(background);
        if (background & 1) {
            w.BD(m.Real(Field<M, "box_fill_scale">));
            DwgColor c;
            c.index = static_cast<std::int16_t>(m.Int(Field<M, "bg_fill_color">.code, 256));
            if (const std::int64_t rgb = m.Int(Field<M, "bg_fill_true_color">); rgb >= 0) {
                c.rgb = 0xC2000000u | (static_cast<std::uint32_t>(rgb) & 0xFFFFFF);
                c.hasRgb = true;
            }
            x.CMC(c);
            w.BL(static_cast<std::int32_t>(m.Int(Field<M, "bg_fill_transparency">)));
        }
    }
    const bool embeds = x.atLeast(DwgVersion::R2018) && WriteEmbeddedColumns(x, embedded);
    x.H(5, TextStyleOf(x, m, Field<M, "style">));
    if (embeds) x.H(5, 0);  // the embedded object's application, null as the CAD program leaves it
    return type;
}

}  // namespace dwgio
