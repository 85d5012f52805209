#pragma once
// Small steps many encoders take: the default normal, a text's style, the sub-entities an entity
// owns.

#include <cstdint>

#include "platform/drawingsdk/io/dwg/objects/encode_state.h"

namespace dwgio {

inline constexpr DwgPoint3 kZAxis{0, 0, 1};

// The text style a text names in its style field, Standard where the drawing lacks it.
inline std::uint64_t TextStyleOf(Encoding& x, const GroupView& v, const OdDbField& style) {
    std::uint64_t h = x.ctx.Symbol(SymbolKind::TextStyle, v.Text(style.code, L"Standard"));
    if (h == 0) h = x.ctx.Symbol(SymbolKind::TextStyle, L"Standard");
    return h;
}

// How many attributes or vertices follow (AC1018 on).
inline void WriteOwnedCount(Encoding& x) {
    if (x.atLeast(DwgVersion::R2004)) x.d().BL(static_cast<std::int32_t>(x.place.owned.size()));
}

// The attributes or vertices (listed from AC1018 on, the first and last before), then their SEQEND.
inline void WriteOwnedList(Encoding& x) {
    if (x.atLeast(DwgVersion::R2004)) {
        for (std::uint64_t h : x.place.owned) x.H(3, h);
    } else {
        x.H(4, x.place.owned.empty() ? 0 : x.place.owned.front());
        x.H(4, x.place.owned.empty() ? 0 : x.place.owned.back());
    }
    x.H(3, x.place.seqend);
}

}  // namespace dwgio
